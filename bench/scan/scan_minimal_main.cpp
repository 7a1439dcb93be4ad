// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

// The yardstick for the scanner's start-up: the least a Qt Core program needs to bind a UDP
// socket and send one datagram, the discovery request, to the limited broadcast address.
#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>
#include <QUdpSocket>

#include <cstdio>

int main(int argc, char **argv) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  bool ok = false;
  const quint16 port = arguments.size() == 2 ? arguments[1].toUShort(&ok) : 0;
  if (!ok || port == 0) {
    std::fputs("usage: vostrel-scan-minimal PORT\n", stderr);
    return 2;
  }
  QUdpSocket socket;
  if (!socket.bind(QHostAddress(QHostAddress::AnyIPv4), port, QAbstractSocket::ShareAddress)) {
    return 1;
  }
  const QByteArray request("Discovery: Who is out there?");
  return socket.writeDatagram(request, QHostAddress(QHostAddress::Broadcast), port) ==
                 request.size()
             ? 0
             : 1;
}
