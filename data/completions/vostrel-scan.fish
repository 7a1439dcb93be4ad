# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

# fish completion for vostrel-scan: its options, the interfaces it would accept, the values of
# --format and --sort, and file names for --expect.

# The ones the scanner would take; it sends nothing to list them.
function __vostrel_scan_interfaces
    set -l command (commandline -opc)[1]
    $command --list-interfaces 2>/dev/null | string replace -r ' .*' ''
end

complete -c vostrel-scan -f
complete -c vostrel-scan -l port -x -d 'Port the devices listen on'
complete -c vostrel-scan -l interface -x -a '(__vostrel_scan_interfaces)' -d 'Broadcast only on this interface'
complete -c vostrel-scan -l target -x -d 'Also ask ADDR, or every host of ADDR/PREFIX'
complete -c vostrel-scan -l rate -x -d 'Unicast requests per second'
complete -c vostrel-scan -l source-port -x -d 'Bind this local port instead of --port'
complete -c vostrel-scan -l wait -x -d 'End this long after the last request (ms)'
complete -c vostrel-scan -l quiet -x -d 'End this long after the last new device (ms)'
complete -c vostrel-scan -l count -x -d 'End as soon as N devices are listed'
complete -c vostrel-scan -l repeat -x -d 'Send the request in N rounds'
complete -c vostrel-scan -l interval -x -d 'Time from one round to the next (ms)'
complete -c vostrel-scan -l watch -d 'Run until interrupted, printing each change'
complete -c vostrel-scan -l gone-after -x -d 'With --watch: rounds without an answer before gone'
complete -c vostrel-scan -l expect -r -F -d 'End once every board in FILE answered'
complete -c vostrel-scan -l listen -x -d 'With --watch: serve the page, /sd and /metrics on [ADDR:]PORT'
complete -c vostrel-scan -l name -x -d 'With --watch: the name on its page and labels'
complete -c vostrel-scan -l format -x -a 'table jsonl csv' -d 'Output format'
complete -c vostrel-scan -l sort -x -a 'ip mac host' -d 'Sort the rows'
complete -c vostrel-scan -l verbose -d 'Write every console line to standard error'
complete -c vostrel-scan -l list-interfaces -d 'Print the eligible interfaces and exit'
complete -c vostrel-scan -s h -l help -d 'Print the help and exit'
complete -c vostrel-scan -s v -l version -d 'Print the version and exit'
