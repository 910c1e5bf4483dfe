#pragma once
// The bar at the top of a tool's pane: its symbol and titles at the left, its fields (an address, pickers,
// buttons) at the right. Both share one row while the titles keep at least `titlesMinimum` beside the
// fields; where the pane is narrower the fields take a row of their own under the titles, against the right
// edge, so that none of them is squeezed, cut or laid over another.
#include <QWidget>

class FlowLayout;
class QHBoxLayout;
class QVBoxLayout;

class HeaderBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultTitlesMinimum = 150;

    explicit HeaderBar(QWidget* parent = nullptr, int titlesMinimum = defaultTitlesMinimum);

    // The part the caller fills with the symbol and the titles; it has no layout yet.
    QWidget* leading() const { return m_leading; }
    // The fields, filled by the caller in order from the left; where even their own row is too narrow for
    // them all, they take more rows, each against the right edge.
    FlowLayout* fields() const { return m_fieldsRow; }
    // Whether the fields have a row of their own now (tests).
    bool fieldsUnder() const { return m_under; }
    // The room the titles keep beside the fields (at least the bar's own least): a bar whose title is
    // longer asks for its width, so that the fields go under it rather than cutting it short.
    void setTitlesMinimum(int width);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    int m_titlesMinimum;
    QVBoxLayout* m_rows = nullptr;
    QHBoxLayout* m_top = nullptr;
    QHBoxLayout* m_bottom = nullptr;
    QWidget* m_leading = nullptr;
    QWidget* m_fields = nullptr;
    FlowLayout* m_fieldsRow = nullptr;
    bool m_under = false;
};
