// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

/* The yardstick of the intake benchmark: the least a program does to take in a burst of answers.
 * Binds the discovery port with a 4 MiB receive buffer, broadcasts the discovery request once,
 * then calls recv until 500 ms pass without a datagram (or 60 s in all), and prints how many
 * datagrams other than its own request it received.
 *
 *   intake_bare_loop [--port P]
 *
 * Built by bench/scan/scan-bench, which runs it in the app namespace of tests/e2e/netns-run. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include "intake_socket.h"

int main(int argc, char **argv) {
  long port = 30303;
  if (argc == 3 && strcmp(argv[1], "--port") == 0) {
    port = strtol(argv[2], NULL, 10);
  } else if (argc != 1) {
    fputs("usage: intake_bare_loop [--port P]\n", stderr);
    return 2;
  }
  if (port < 1 || port > 65535) {
    fputs("intake_bare_loop: --port 1..65535\n", stderr);
    return 2;
  }

  const int fd = bind_udp(port, "intake_bare_loop");
  const int on = 1;
  const int buffer = 4 * 1024 * 1024;
  const struct timeval silence = {0, 500 * 1000};
  if (fd < 0) {
    return 1;
  }
  if (setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &silence, sizeof silence) != 0) {
    perror("intake_bare_loop: setsockopt");
    return 1;
  }
  /* Forced where the program may, so that net.core.rmem_max does not change the yardstick. */
  if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &buffer, sizeof buffer) != 0 &&
      setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer) != 0) {
    perror("intake_bare_loop: SO_RCVBUF");
    return 1;
  }

  struct sockaddr_in everyone;
  memset(&everyone, 0, sizeof everyone);
  everyone.sin_family = AF_INET;
  everyone.sin_port = htons((unsigned short)port);
  everyone.sin_addr.s_addr = htonl(INADDR_BROADCAST);
  if (sendto(fd, kRequest, kRequestBytes, 0, (const struct sockaddr *)&everyone, sizeof everyone) !=
      kRequestBytes) {
    perror("intake_bare_loop: sendto");
    return 1;
  }

  struct timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  long datagrams = 0;
  static char payload[65536];
  for (unsigned long turn = 1;; ++turn) {
    const ssize_t received = recv(fd, payload, sizeof payload, 0);
    if (received < 0) {
      if (errno == EINTR) {
        continue;
      }
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        break;
      }
      perror("intake_bare_loop: recv");
      return 1;
    }
    if (!is_request(payload, received)) {
      ++datagrams;
    }
    /* The deadline is looked at now and then only: the loop is meant to cost no more than recv. */
    if (turn % 4096 == 0) {
      struct timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      if (now.tv_sec - start.tv_sec > 60) {
        break;
      }
    }
  }
  printf("datagrams: %ld\n", datagrams);
  close(fd);
  return 0;
}
