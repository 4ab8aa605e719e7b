// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/map/MapItems.h"

#include "ui/CodePage.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace talewright {

namespace {

// Space between a box's edge and its text, in scene units.
constexpr double kPadding = 6;
// A title wider than this is elided when measured and when drawn.
constexpr double kLongestTitle = 160;
// Every box's width is clamped between this and kMaxWidth.
constexpr double kMinWidth = 70;
constexpr double kMaxWidth = 200;
const QColor kStubColour(0xC6, 0x28, 0x28);
const QColor kAmber(0xFF, 0xC1, 0x4D);

} // namespace

// The rectangle is centred on the item's origin, so setPos places the box's centre: a 100 by 40
// box spans -50 to 50 and -20 to 20.
MapBoxItem::MapBoxItem(std::size_t index, const TMapRect& size)
    : index_(index), rect_(-size.Width / 2, -size.Height / 2, size.Width, size.Height)
{
    // Z value 1 draws boxes above arrows, which keep the default 0.
    setZValue(1);
    // Accepting no buttons leaves clicks and drags to the view, which still finds the box with
    // itemAt.
    setAcceptedMouseButtons(Qt::NoButton);
}

TMapRect MapBoxItem::SizeFor(const TMapBox& box, const QFontMetricsF& metrics)
{
    // The label is measured 10% wider to leave room for its bold drawing.
    const double label = metrics.horizontalAdvance(FromQuestText(box.Label)) * 1.1;
    const double line = box.FirstLine.empty() ? 0 : metrics.horizontalAdvance(FromQuestText(box.FirstLine));
    const double width = std::clamp(std::max(label, line) + 2 * kPadding, kMinWidth, kMaxWidth);
    const double lines = box.Stub() || box.FirstLine.empty() ? 1 : 2;
    // One text line for a stub or an empty first line, otherwise two. With a line height of 16,
    // two lines give 2*16 + 12 = 44.
    return TMapRect{0, 0, std::ceil(width), std::ceil(lines * metrics.height() + 2 * kPadding)};
}

void MapBoxItem::SetBox(const TMapBox& box, const QString& name)
{
    // The texts are copied so that paint never reads the graph.
    label_ = FromQuestText(box.Label);
    line_ = FromQuestText(box.FirstLine);
    name_ = name;
    stub_ = box.Stub();
    start_ = box.Start;
    shadowed_ = box.Shadowed;
    setToolTip(name_);
    update();
}

void MapBoxItem::SetHighlights(bool current, bool focused, bool played)
{
    // Returns early when nothing changed, sparing a repaint; UpdateHighlights calls this for every
    // box on each change.
    if (current == current_ && focused == focused_ && played == played_)
        return;
    current_ = current;
    focused_ = focused;
    played_ = played;
    update();
}

QRectF MapBoxItem::boundingRect() const
{
    // Four beyond the rectangle covers the dotted focus frame drawn 3 outside it and half of the
    // thick current edge.
    return rect_.adjusted(-4, -4, 4, 4);
}

void MapBoxItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    QPen edge(stub_ ? kStubColour : QColor(0x33, 0x33, 0x33), current_ ? 3 : 1.2);
    if (stub_)
        edge.setStyle(Qt::DashLine);
    painter->setPen(edge);
    // Fill precedence: stub, then played, then unreachable, then white.
    painter->setBrush(stub_       ? QColor(0xFD, 0xEC, 0xEC)
                      : played_   ? QColor(0xC8, 0xE6, 0xC9)
                      : shadowed_ ? kAmber
                                  : QColor(Qt::white));
    painter->drawRoundedRect(rect_, 4, 4);
    if (shadowed_) {
        // The hatching is drawn with no pen over the plain fill, so both show.
        painter->setBrush(QBrush(QColor(0x80, 0x50, 0x00), Qt::BDiagPattern));
        painter->setPen(Qt::NoPen);
        painter->drawRoundedRect(rect_, 4, 4);
    }
    if (start_) {
        painter->setPen(QPen(QColor(0x1B, 0x5E, 0x20), 1.2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(rect_.adjusted(2.5, 2.5, -2.5, -2.5), 3, 3);
    }
    if (focused_) {
        painter->setPen(QPen(QColor(0x15, 0x65, 0xC0), 1.5, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect_.adjusted(-3, -3, 3, 3));
    }
    const QRectF text = rect_.adjusted(kPadding, kPadding / 2, -kPadding, -kPadding / 2);
    // These metrics come from the font before it is bolded and serve the non-bold second line.
    const QFontMetricsF metrics(painter->font());
    QFont bold = painter->font();
    bold.setBold(!stub_);
    painter->setFont(bold);
    painter->setPen(stub_ ? kStubColour : QColor(Qt::black));
    const QString label = (start_ ? QStringLiteral("▶ ") : QString()) + (stub_ ? QStringLiteral("✗ ") : QString()) + label_;
    const double lineHeight = metrics.height();
    // Without a second line, the label takes the whole text height and is centred vertically.
    const QRectF first(text.left(), text.top(), text.width(), line_.isEmpty() || stub_ ? text.height() : lineHeight);
    painter->drawText(first, Qt::AlignCenter, QFontMetricsF(bold).elidedText(label, Qt::ElideRight, text.width()));
    if (!line_.isEmpty() && !stub_) {
        bold.setBold(false);
        painter->setFont(bold);
        painter->setPen(QColor(0x44, 0x44, 0x44));
        painter->drawText(QRectF(text.left(), text.top() + lineHeight, text.width(), text.height() - lineHeight),
                          Qt::AlignCenter, metrics.elidedText(line_, Qt::ElideRight, text.width()));
    }
}

MapArrowItem::MapArrowItem(std::size_t index, const std::vector<TMapPoint>& points, double margin) : index_(index)
{
    setAcceptedMouseButtons(Qt::NoButton);
    QPainterPath path;
    // A start point, then a group of three per cubic segment (two control points and an end).
    // Seven points make two curves; a trailing incomplete group is dropped. The margin shifts
    // points as it shifts boxes.
    if (!points.empty()) {
        path.moveTo(points[0].X + margin, points[0].Y + margin);
        for (std::size_t i = 1; i + 2 < points.size(); i += 3)
            path.cubicTo(points[i].X + margin, points[i].Y + margin, points[i + 1].X + margin, points[i + 1].Y + margin,
                         points[i + 2].X + margin, points[i + 2].Y + margin);
    }
    setPath(path);
    // An arrowhead exists only when the path has a segment.
    if (path.elementCount() > 1) {
        const QPointF tip = path.currentPosition();
        // Qt's angle is in degrees, counter-clockwise with y up, so the sine is negated for scene
        // coordinates with y down. The head is 9 long and 8 wide.
        const double angle = path.angleAtPercent(0.999) * M_PI / 180;
        const QPointF back(std::cos(angle), -std::sin(angle));
        const QPointF side(-back.y(), back.x());
        head_ << tip << tip - back * 9 + side * 4 << tip - back * 9 - side * 4;
        titleAt_ = path.pointAtPercent(0.5);
    }
}

double MapArrowItem::TitleWidth(const TMapArrow& arrow, const QFontMetricsF& metrics)
{
    // An arrow with no title needs no room.
    if (arrow.Title.empty())
        return 0;
    // Four is added for the 2 of padding on each side of the title's backing box.
    return metrics.horizontalAdvance(metrics.elidedText(FromQuestText(arrow.Title), Qt::ElideRight, kLongestTitle)) + 4;
}

void MapArrowItem::SetArrow(const TMapArrow& arrow, const QString& name, bool broken)
{
    // boundingRect depends on title_, so the scene is told before the title changes.
    prepareGeometryChange();
    name_ = name;
    title_ = FromQuestText(arrow.Title);
    setToolTip(name_);
    QPen line(QColor(0x37, 0x47, 0x4F), 1.4);
    switch (arrow.Kind) {
    case TArrowKind::Button:
        line.setWidthF(1.6);
        line.setColor(QColor(0x0D, 0x47, 0xA1));
        break;
    case TArrowKind::Goto:
        line.setStyle(Qt::DashLine);
        break;
    case TArrowKind::Proc:
        line.setStyle(Qt::DotLine);
        line.setWidthF(1.8);
        line.setColor(QColor(0x6A, 0x1B, 0x9A));
        break;
    case TArrowKind::Btn:
        line.setWidthF(0.7);
        break;
    case TArrowKind::Link:
        line.setStyle(Qt::DashDotLine);
        line.setColor(QColor(0x2E, 0x7D, 0x32));
        break;
    }
    // A broken arrow takes the stub colour, whatever its kind's colour was.
    if (broken)
        line.setColor(kStubColour);
    setPen(line);
    update();
}

QRectF MapArrowItem::boundingRect() const
{
    QRectF bounds = QGraphicsPathItem::boundingRect().united(head_.boundingRect()).adjusted(-4, -4, 4, 4);
    if (!title_.isEmpty())
        bounds = bounds.united(QRectF(titleAt_ - QPointF(100, 30), QSizeF(200, 40)));
    return bounds.adjusted(-2, -2, 2, 2);
}

void MapArrowItem::SetTaken(bool taken)
{
    if (taken == taken_)
        return;
    taken_ = taken;
    update();
}

void MapArrowItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    if (taken_) {
        // The band is painted before the line, so it lies underneath.
        painter->setPen(QPen(QColor(0x43, 0xA0, 0x47, 110), 7, Qt::SolidLine, Qt::RoundCap));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(path());
    }
    QGraphicsPathItem::paint(painter, option, widget);
    // The head is filled in the line's colour with a one-wide pen, whatever the line's style.
    painter->setPen(QPen(pen().color(), 1));
    painter->setBrush(pen().color());
    painter->drawPolygon(head_);
    if (!title_.isEmpty()) {
        const QFontMetricsF metrics(painter->font());
        const QString title = metrics.elidedText(title_, Qt::ElideRight, kLongestTitle);
        QRectF box = metrics.boundingRect(title).adjusted(-2, 0, 2, 0);
        // Above the line, so that a title wider than the room between two boxes hides no part of the arrow.
        box.moveCenter(titleAt_ - QPointF(0, box.height() / 2 + 2));
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(255, 255, 255, 220));
        painter->drawRect(box);
        painter->setPen(pen().color());
        painter->drawText(box, Qt::AlignCenter, title);
    }
}

} // namespace talewright
