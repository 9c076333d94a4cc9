#pragma once
// Every control that has the keyboard focus shows it, however the focus got
// there: Qt's own styles mark the focus only after a Tab was pressed in the
// window, and draw no mark at all on a flat button.
#include <QProxyStyle>

namespace qev::kit {

class FocusMarkStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

// Puts the style over the application's own once; windows call it when made.
void installFocusMarks();

} // namespace qev::kit
