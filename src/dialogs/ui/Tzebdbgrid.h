// The zebra grid: a read-only data grid whose screen rows alternate between the window's base
// colour and ZebraColor (with its text in ZebraFontColor) while Zebra is on. The stripes belong to
// the rows on screen, counted from the first row under the titles, so the grid repaints after
// every scroll. While Zebra is on, a selected cell is not highlighted; with Zebra off the grid
// paints as any data grid.
#pragma once

#include "platform/dbwidgets/DBGrid.h"

#include <QColor>

namespace dialogs {

class Tzebdbgrid : public platform::DBGrid
{
    Q_OBJECT
    Q_PROPERTY(bool Zebra READ zebra WRITE setZebra)
    Q_PROPERTY(QColor ZebraColor READ zebraColor WRITE setZebraColor)
    Q_PROPERTY(QColor ZebraFontColor READ zebraFontColor WRITE setZebraFontColor)

public:
    explicit Tzebdbgrid(QWidget *parent = nullptr);
    ~Tzebdbgrid() override;

    // Off by default.
    bool zebra() const { return m_zebra; }
    void setZebra(bool on);
    // RGB 0, 255, 255 by default.
    QColor zebraColor() const { return m_zebraColor; }
    void setZebraColor(const QColor &color);
    // The window text colour by default.
    QColor zebraFontColor() const { return m_zebraFontColor; }
    void setZebraFontColor(const QColor &color);

    // The position of a data row among the rows on screen (0 for the first under the titles).
    int screenRowOf(int row) const;

protected:
    void scrollContentsBy(int dx, int dy) override;

private:
    class Painter;

    bool m_zebra = false;
    QColor m_zebraColor = QColor(0, 255, 255);
    QColor m_zebraFontColor;
};

} // namespace dialogs
