// The zebra grid's cell painting.
#include "dialogs/ui/Tzebdbgrid.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace dialogs {

// Paints each cell: the stripe of its screen row when the grid's zebra is on, else as usual.
class Tzebdbgrid::Painter : public QStyledItemDelegate
{
public:
    // The grid is also the QObject parent, so it deletes the painter and m_grid stays valid while
    // painting.
    explicit Painter(Tzebdbgrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!m_grid->zebra()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell(option);
        // Cleared on the copy so that the base delegate does not draw a highlight or focus frame
        // over the stripe.
        cell.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        cell.features &= ~QStyleOptionViewItem::Alternate;
        const bool striped = m_grid->screenRowOf(index.row()) % 2 == 1;
        // The background goes first because the base delegate then draws the cell's contents on
        // top of it.
        painter->fillRect(cell.rect, striped ? m_grid->zebraColor() : cell.palette.color(QPalette::Base));
        if (striped) {
            cell.palette.setColor(QPalette::Text, m_grid->zebraFontColor());
            cell.palette.setColor(QPalette::WindowText, m_grid->zebraFontColor());
        }
        QStyledItemDelegate::paint(painter, cell, index);
    }

private:
    Tzebdbgrid *m_grid;
};

Tzebdbgrid::Tzebdbgrid(QWidget *parent) : platform::DBGrid(parent)
{
    // Read once here, so a later palette change leaves the stripe's text colour as it is.
    m_zebraFontColor = palette().color(QPalette::WindowText);
    // The grid shows rows; its cells open no editor.
    setReadOnly(true);
    setItemDelegate(new Painter(this));
}

Tzebdbgrid::~Tzebdbgrid() = default;

void Tzebdbgrid::setZebra(bool on)
{
    m_zebra = on;
    viewport()->update();
}

void Tzebdbgrid::setZebraColor(const QColor &color)
{
    m_zebraColor = color;
    viewport()->update();
}

void Tzebdbgrid::setZebraFontColor(const QColor &color)
{
    m_zebraFontColor = color;
    viewport()->update();
}

int Tzebdbgrid::screenRowOf(int row) const
{
    // rowAt(0) is the data row at the viewport's top edge, or -1 when there is none, in which case
    // the row number itself is used. With row 7 on top, row 8 gives 1 and is striped.
    const int first = rowAt(0);
    return first < 0 ? row : row - first;
}

// Scrolling can move painted pixels and redraw just the exposed strip, but a row's stripe depends
// on its screen position: scrolled down by one, a row at position 1 moves to 0 and must lose its
// stripe.
void Tzebdbgrid::scrollContentsBy(int dx, int dy)
{
    platform::DBGrid::scrollContentsBy(dx, dy);
    if (m_zebra)
        viewport()->update();
}

} // namespace dialogs
