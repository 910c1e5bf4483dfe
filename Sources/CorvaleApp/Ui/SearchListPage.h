#pragma once
// A device panel's page that lists on the left and shows the chosen entry on the right: a column of its
// own width (narrower where the page is narrow) headed by a search field (cleared with a click), a divider,
// then the detail, which takes the rest.
#include <QWidget>

class QHBoxLayout;
class QLineEdit;
class QString;
class QVBoxLayout;

class SearchListPage : public QWidget {
    Q_OBJECT
public:
    // `besideLeast`: the least room the detail keeps beside the column (see Ui::narrowingColumn).
    SearchListPage(int width, const QString& placeholder, int besideLeast = 290, QWidget* parent = nullptr);

    QLineEdit* search() const { return m_search; }
    // The column under the search field, for the list and what goes with it.
    QVBoxLayout* column() const { return m_column; }
    // Puts `detail` right of the column.
    void setDetail(QWidget* detail);

    // The layout of a detail page: room around it and, on top, the row for the chosen entry's title (at its
    // left) and a note (at its right); the rest goes into `column`, under the row.
    struct DetailLayout {
        QVBoxLayout* column = nullptr;
        QHBoxLayout* header = nullptr;
    };
    static DetailLayout detailLayout(QWidget* page, int spacing);

private:
    QHBoxLayout* m_row = nullptr;
    QVBoxLayout* m_column = nullptr;
    QLineEdit* m_search = nullptr;
};
