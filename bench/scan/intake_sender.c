// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

/* The burst of the intake benchmark: answers each discovery request with COUNT announcements of
 * distinct devices, paced at RATE a second (0: as fast as the system takes them), and exits
 * after BURSTS requests. Prints "ready" once it listens and one line per burst sent.
 *
 *   intake_sender [--port P] [--count N] [--rate R] [--bursts B]
 *
 * Built by bench/scan/scan-bench, which runs it in the device namespace of tests/e2e/netns-run. */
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

enum { kBatch = 64, kPayloadBytes = 64 };

static double seconds_now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

static long option(int argc, char **argv, const char *name, long fallback) {
  for (int i = 1; i + 1 < argc; i += 2) {
    if (strcmp(argv[i], name) == 0) {
      char *end = NULL;
      const long value = strtol(argv[i + 1], &end, 10);
      if (*end != '\0' || value < 0) {
        fprintf(stderr, "intake_sender: %s needs a number\n", name);
        exit(2);
      }
      return value;
    }
  }
  return fallback;
}

/* Sends answers [first, first + n) to `to`, retrying what the system did not take. */
static int send_batch(int fd, char (*payloads)[kPayloadBytes], const int *lengths, long first,
                      int n, const struct sockaddr_in *to) {
  struct mmsghdr messages[kBatch];
  struct iovec parts[kBatch];
  memset(messages, 0, sizeof messages);
  for (int i = 0; i < n; ++i) {
    parts[i].iov_base = payloads[first + i];
    parts[i].iov_len = (size_t)lengths[first + i];
    messages[i].msg_hdr.msg_name = (void *)to;
    messages[i].msg_hdr.msg_namelen = sizeof *to;
    messages[i].msg_hdr.msg_iov = &parts[i];
    messages[i].msg_hdr.msg_iovlen = 1;
  }
  int done = 0;
  while (done < n) {
    const int sent = sendmmsg(fd, messages + done, (unsigned)(n - done), 0);
    if (sent < 0) {
      if (errno == EINTR || errno == ENOBUFS) {
        continue;
      }
      perror("intake_sender: sendmmsg");
      return -1;
    }
    done += sent;
  }
  return 0;
}

int main(int argc, char **argv) {
  const long port = option(argc, argv, "--port", 30303);
  const long count = option(argc, argv, "--count", 100000);
  const long rate = option(argc, argv, "--rate", 250000);
  const long bursts = option(argc, argv, "--bursts", 2);
  if (port < 1 || port > 65535 || count < 1 || count > 16777216) {
    fputs("intake_sender: --port 1..65535, --count 1..16777216\n", stderr);
    return 2;
  }

  char(*payloads)[kPayloadBytes] = calloc((size_t)count, kPayloadBytes);
  int *lengths = calloc((size_t)count, sizeof *lengths);
  if (payloads == NULL || lengths == NULL) {
    fputs("intake_sender: out of memory\n", stderr);
    return 1;
  }
  for (long i = 0; i < count; ++i) {
    const long n = i + 1;
    lengths[i] =
        snprintf(payloads[i], kPayloadBytes, "node-%ld 02:20:%02lX:%02lX:%02lX:%02lX Rack unit %ld",
                 n, (n >> 24) & 0xFF, (n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF, n);
  }

  const int fd = bind_udp(port, "intake_sender");
  if (fd < 0) {
    return 1;
  }
  puts("ready");
  fflush(stdout);

  for (long burst = 0; burst < bursts;) {
    char request[2048];
    struct sockaddr_in from;
    socklen_t from_length = sizeof from;
    const ssize_t received =
        recvfrom(fd, request, sizeof request, 0, (struct sockaddr *)&from, &from_length);
    if (received < 0) {
      if (errno == EINTR) {
        continue;
      }
      perror("intake_sender: recvfrom");
      return 1;
    }
    if (!is_request(request, received)) {
      continue;
    }
    const double started = seconds_now();
    for (long next = 0; next < count;) {
      if (rate > 0) {
        /* Wait until the next batch is due, so the burst keeps its rate from start to end. */
        const double due = started + (double)next / (double)rate;
        double now = seconds_now();
        while (now < due) {
          const double wait = due - now;
          if (wait > 0.0002) {
            const struct timespec pause = {0, (long)((wait - 0.0001) * 1e9)};
            nanosleep(&pause, NULL);
          }
          now = seconds_now();
        }
      }
      const int n = count - next < kBatch ? (int)(count - next) : kBatch;
      if (send_batch(fd, payloads, lengths, next, n, &from) != 0) {
        return 1;
      }
      next += n;
    }
    const double elapsed = seconds_now() - started;
    ++burst;
    printf("burst %ld: %ld answers in %.1f ms, %.0f a second\n", burst, count, elapsed * 1e3,
           (double)count / elapsed);
    fflush(stdout);
  }
  free(lengths);
  free(payloads);
  close(fd);
  return 0;
}
