// The kit's focus marks.
#include "kit/focus_marks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace qev::kit {

namespace {

// The widget's own option with the focus taken as a keyboard focus, for the
// one drawing call; the caller's option is as before afterwards.
class KeyboardFocus {
public:
    explicit KeyboardFocus(const QStyleOption* option)
        : option_(const_cast<QStyleOption*>(option)), state_(option ? option->state : QStyle::State{})
    {
        if (option_ && (state_ & QStyle::State_HasFocus))
            option_->state |= QStyle::State_KeyboardFocusChange;
    }
    ~KeyboardFocus()
    {
        if (option_)
            option_->state = state_;
    }
    KeyboardFocus(const KeyboardFocus&) = delete;
    KeyboardFocus& operator=(const KeyboardFocus&) = delete;

private:
    QStyleOption* option_;
    QStyle::State state_;
};

void outline(QPainter& painter, const QPen& pen, const QRect& rect)
{
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
    painter.restore();
}

} // namespace

void FocusMarkStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    const KeyboardFocus focus(option);
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void FocusMarkStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    const KeyboardFocus focus(option);
    QProxyStyle::drawControl(element, option, painter, widget);
    if (!option || !painter || !(option->state & State_HasFocus))
        return;
    // A list or grid lights its frame: its own mark is lost in a selected row.
    if (element == CE_ShapedFrame && qobject_cast<const QAbstractItemView*>(widget)) {
        outline(*painter, QPen(option->palette.color(QPalette::Highlight)), option->rect.adjusted(0, 0, -1, -1));
        return;
    }
    // A flat button has no frame to light: a dotted line inside its edge.
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (element == CE_PushButton && button && (button->features & QStyleOptionButton::Flat)) {
        outline(*painter, QPen(button->palette.color(QPalette::ButtonText), 1, Qt::DotLine),
                button->rect.adjusted(2, 2, -3, -3));
    }
}

void FocusMarkStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                        QPainter* painter, const QWidget* widget) const
{
    const KeyboardFocus focus(option);
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void installFocusMarks()
{
    if (!qApp || dynamic_cast<FocusMarkStyle*>(QApplication::style()))
        return;
    // Over a fresh copy of the style in use: setStyle releases the old one.
    QApplication::setStyle(new FocusMarkStyle(QStyleFactory::create(QApplication::style()->name())));
}

} // namespace qev::kit
