#include "Ui/SearchListPage.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "Ui/Ui.h"

SearchListPage::SearchListPage(int width, const QString& placeholder, int besideLeast, QWidget* parent)
    : QWidget(parent) {
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    auto* column = new QWidget;
    Ui::narrowingColumn(this, column, width, 180, besideLeast);
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(placeholder);
    m_search->setClearButtonEnabled(true);
    auto* searchBox = new QVBoxLayout;
    searchBox->setContentsMargins(8, 8, 8, 8);
    searchBox->addWidget(m_search);
    m_column->addLayout(searchBox);
    m_row->addWidget(column);
}

SearchListPage::DetailLayout SearchListPage::detailLayout(QWidget* page, int spacing) {
    DetailLayout layout;
    layout.column = new QVBoxLayout(page);
    layout.column->setContentsMargins(14, 14, 14, 14);
    layout.column->setSpacing(spacing);
    layout.header = new QHBoxLayout;
    layout.column->addLayout(layout.header);
    return layout;
}

void SearchListPage::setDetail(QWidget* detail) {
    m_row->addWidget(Ui::divider(QFrame::VLine));
    m_row->addWidget(detail, 1);
}
