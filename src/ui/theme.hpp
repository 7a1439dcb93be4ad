// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>

namespace vostrel::theme {

// The brand colour. It marks exactly three things: the focused port field's outline, the ticked
// box and the Refresh button, so that the eye finds the controls that act.
inline const QColor kAccent = QColor::fromRgba(0xFFBE423Du);
inline const QColor kPage = Qt::white;
inline const QColor kOnAccent = Qt::white;
// Quiet lines: the idle field outline and the frame around the table.
inline const QColor kOutline = QColor(0x9E, 0x9E, 0x9E);
inline const QColor kFrame = QColor(0xBD, 0xBD, 0xBD);
inline const QColor kDivider = QColor(0xE6, 0xE6, 0xE6);
inline const QColor kText = QColor(0x21, 0x21, 0x21);
inline const QColor kSecondaryText = QColor(0x5F, 0x5F, 0x5F);
// The table row under the pointer.
inline const QColor kHoverTint = QColor(0xF5, 0xF5, 0xF5);
inline const QColor kScrollHandle = QColor(0xC4, 0xC4, 0xC4);
inline const QColor kScrollHandleActive = QColor(0x9E, 0x9E, 0x9E);

} // namespace vostrel::theme
