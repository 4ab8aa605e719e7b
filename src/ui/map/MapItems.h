// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "map/MapGraph.h"
#include "map/MapLayout.h"

#include <QGraphicsItem>
#include <QGraphicsPathItem>
#include <QPen>

#include <cstddef>
#include <vector>

class QFontMetricsF;

namespace talewright {

// A box of the map: the label and the start of the first text line. A stub is red with a dashed
// edge, a location nothing reaches amber and hatched, the start has a double edge; the current
// location a thick edge, the location being played a green fill, and the keyboard's box a dotted
// frame.
class MapBoxItem : public QGraphicsItem {
public:
    MapBoxItem(std::size_t index, const TMapRect& size);

    static TMapRect SizeFor(const TMapBox& box, const QFontMetricsF& metrics);

    std::size_t Index() const { return index_; }
    void SetBox(const TMapBox& box, const QString& name);
    void SetHighlights(bool current, bool focused, bool played);
    bool Current() const { return current_; }
    bool Played() const { return played_; }
    // What the box says to assistive technology, and in its tool tip.
    QString Name() const { return name_; }
    QString Label() const { return label_; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    std::size_t index_;
    QRectF rect_;
    QString label_;
    QString line_;
    QString name_;
    bool stub_ = false;
    bool start_ = false;
    bool shadowed_ = false;
    bool current_ = false;
    bool focused_ = false;
    bool played_ = false;
};

// An arrow of the map, its kind told by its line: a button solid with its title, goto dashed, proc
// dotted, btn solid and thin, a link dash-dotted; red when it leads to a stub.
class MapArrowItem : public QGraphicsPathItem {
public:
    MapArrowItem(std::size_t index, const std::vector<TMapPoint>& path, double margin);

    // How wide the arrow's title is drawn: a long one is cut short.
    static double TitleWidth(const TMapArrow& arrow, const QFontMetricsF& metrics);

    std::size_t Index() const { return index_; }
    void SetArrow(const TMapArrow& arrow, const QString& name, bool broken);
    Qt::PenStyle Style() const { return pen().style(); }
    QString Name() const { return name_; }
    QString Title() const { return title_; }
    // On the way the game took: drawn under a broad green band.
    void SetTaken(bool taken);
    bool Taken() const { return taken_; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    std::size_t index_;
    QPolygonF head_;
    QString title_;
    QString name_;
    QPointF titleAt_;
    bool taken_ = false;
};

} // namespace talewright
