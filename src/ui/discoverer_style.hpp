// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>
#include <QProxyStyle>

namespace vostrel {

// The window's whole look, drawn from the theme in one place: the raised accent push button,
// the accent tick box, the rounded frame, the flat table with its plain column titles and row
// cursor, and slim scroll bars. It is built on Fusion so that the window looks the same on
// every desktop; widgets keep their stock behaviour. Dialogs and menus keep the desktop's own
// style: only the widgets given to applyTo() use this one.
class DiscovererStyle : public QProxyStyle {
  Q_OBJECT
public:
  // Padding left and right of the text in a table cell or column title.
  static constexpr int kCellPadding = 16;

  DiscovererStyle();

  // The one instance, made on first use and owned by the application, so that it outlives
  // every widget that draws with it.
  [[nodiscard]] static DiscovererStyle &shared();

  // Gives `root` and every widget inside it this style, and `root` the theme's palette, which
  // its children inherit. A widget's style does not pass to its children by itself.
  void applyTo(QWidget &root);

  // The fill of the tick box for a set of visual states: the accent colour when the box is
  // ticked, white otherwise.
  [[nodiscard]] static QColor tickBoxFill(State state);

  [[nodiscard]] QPalette standardPalette() const override;
  void polish(QWidget *widget) override;
  void unpolish(QWidget *widget) override;
  using QProxyStyle::polish;
  using QProxyStyle::unpolish;

  [[nodiscard]] int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                                const QWidget *widget = nullptr) const override;
  [[nodiscard]] QSize sizeFromContents(ContentsType type, const QStyleOption *option,
                                       const QSize &contentsSize,
                                       const QWidget *widget = nullptr) const override;
  [[nodiscard]] QRect subElementRect(SubElement element, const QStyleOption *option,
                                     const QWidget *widget = nullptr) const override;
  [[nodiscard]] QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                     SubControl subControl,
                                     const QWidget *widget = nullptr) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                   const QWidget *widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                          QPainter *painter, const QWidget *widget = nullptr) const override;

private:
  void drawPushButton(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
  void drawCheckBox(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
  void drawTickBox(const QStyleOption *option, QPainter *painter) const;
  void drawFrame(const QStyleOption *option, QPainter *painter) const;
  void drawHeader(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
  void drawCellPanel(const QStyleOption *option, QPainter *painter) const;
  void drawCell(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
  void drawScrollBar(const QStyleOptionComplex *option, QPainter *painter) const;
  [[nodiscard]] QRect scrollBarPart(const QStyleOptionComplex *option, SubControl part) const;
};

} // namespace vostrel
