// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

/* What the two programs of the intake benchmark share: the request and the bound socket. */
#pragma once

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

static const char kRequest[] = "Discovery: Who is out there?";
enum { kRequestBytes = sizeof kRequest - 1 };

static inline int is_request(const char *payload, long size) {
  return size == kRequestBytes && memcmp(payload, kRequest, kRequestBytes) == 0;
}

/* A UDP socket bound to 0.0.0.0:port with address reuse on, or -1 after saying why. */
static inline int bind_udp(long port, const char *program) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  struct sockaddr_in address;
  memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_port = htons((unsigned short)port);
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      bind(fd, (const struct sockaddr *)&address, sizeof address) != 0) {
    fprintf(stderr, "%s: cannot bind port %ld: %s\n", program, port, strerror(errno));
    if (fd >= 0) {
      close(fd);
    }
    return -1;
  }
  return fd;
}
