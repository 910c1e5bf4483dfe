#include "Console/NewConsoleDeviceSheet.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "Console/ConsoleCatalogue.h"
#include "Console/NewDeviceRules.h"
#include "Platform/QtText.h"
#include "Ui/Icons.h"
#include "Ui/Ui.h"

namespace {

constexpr int idRole = Qt::UserRole;

QFrame* divider(QFrame::Shape shape) {
    auto* line = new QFrame;
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A source text makes a link only when it reads as an absolute URL with a scheme and a host.
std::optional<QUrl> linkOf(const std::string& source) {
    const QUrl url(qs(source), QUrl::StrictMode);
    if (source.empty() || !url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return std::nullopt;
    return url;
}

}  // namespace

NewConsoleDeviceSheet::NewConsoleDeviceSheet(std::vector<ConsoleTemplate> templates, std::vector<PingGroup> pingGroups,
                                             CreateAction onCreate, QWidget* parent)
    : QDialog(parent),
      m_templates(std::move(templates)),
      m_pingGroups(std::move(pingGroups)),
      m_onCreate(std::move(onCreate)),
      m_templateID(std::string(NewDeviceRules::initialTemplateID)) {
    setModal(true);
    setFixedSize(760, 520);

    // The template column.
    auto* column = new QWidget;
    column->setFixedWidth(280);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(8, 8, 8, 8);
    searchRow->setSpacing(6);
    auto* glass = new QLabel;
    glass->setPixmap(Icons::icon("magnifyingglass").pixmap(14, 14));
    m_search = new QLineEdit;
    m_search->setAccessibleName(QStringLiteral("Search"));
    m_search->setPlaceholderText(QString::fromStdString(NewDeviceRules::searchPlaceholder(m_templates.size())));
    searchRow->addWidget(glass);
    searchRow->addWidget(m_search);
    columnLayout->addLayout(searchRow);
    m_list = new QTreeWidget;
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setIndentation(8);
    m_list->setFrameShape(QFrame::NoFrame);
    columnLayout->addWidget(m_list);
    connect(m_search, &QLineEdit::textChanged, this, [this] { fillList(); });
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item) return;
        const QVariant id = item->data(0, idRole);
        if (!id.isValid()) return;
        const std::string chosen = id.toString().toStdString();
        if (m_templateID == chosen) return;
        m_templateID = chosen;
        fillDetails();
    });

    // The form.
    auto* formBox = new QWidget;
    auto* formColumn = new QVBoxLayout(formBox);
    formColumn->setContentsMargins(16, 16, 16, 16);
    formColumn->setSpacing(12);
    auto* fields = new QFormLayout;
    m_fields = fields;
    m_name = new QLineEdit;
    m_host = new QLineEdit;
    m_host->setPlaceholderText(QStringLiteral("e.g. 192.168.1.50"));
    fields->addRow(QStringLiteral("Name"), m_name);
    fields->addRow(QStringLiteral("IP address or host"), m_host);
    m_pingPicker = new QComboBox;
    fields->addRow(QStringLiteral("From ping list"), m_pingPicker);
    formColumn->addLayout(fields);
    m_details = new QWidget;
    m_detailsLayout = new QVBoxLayout(m_details);
    m_detailsLayout->setContentsMargins(0, 0, 0, 0);
    m_detailsLayout->setSpacing(6);
    formColumn->addWidget(m_details);
    formColumn->addStretch();
    auto* formScroll = new QScrollArea;
    formScroll->setWidget(formBox);
    formScroll->setWidgetResizable(true);
    formScroll->setFrameShape(QFrame::NoFrame);
    formScroll->setObjectName(QStringLiteral("formScroll"));
    // The form follows the sheet's width and scrolls only up and down.
    formScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_host, &QLineEdit::textEdited, this, [this] { fillPingPicker(); });
    connect(m_pingPicker, &QComboBox::activated, this, [this](int index) {
        if (index <= 0) return;
        m_host->setText(m_pingPicker->itemData(index).toString());
        fillPingPicker();
    });

    auto* upper = new QHBoxLayout;
    upper->setContentsMargins(0, 0, 0, 0);
    upper->setSpacing(0);
    upper->addWidget(column);
    upper->addWidget(divider(QFrame::VLine));
    upper->addWidget(formScroll, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(12, 12, 12, 12);
    m_blank = new QPushButton(QStringLiteral("Blank Device"));
    m_blank->setToolTip(QStringLiteral("Add an empty device without a template"));
    m_blank->setAutoDefault(false);
    connect(m_blank, &QPushButton::clicked, this, [this] {
        m_templateID = std::string(NewDeviceRules::blankID);
        create();
    });
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_add = new QPushButton(QStringLiteral("Add Device"));
    m_add->setDefault(true);
    connect(m_add, &QPushButton::clicked, this, &NewConsoleDeviceSheet::create);
    bottom->addWidget(m_blank);
    bottom->addStretch();
    bottom->addWidget(cancel);
    bottom->addWidget(m_add);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(upper, 1);
    layout->addWidget(divider(QFrame::HLine));
    layout->addLayout(bottom);

    fillList();
    fillDetails();
    fillPingPicker();
}

void NewConsoleDeviceSheet::chooseTemplate(const std::optional<std::string>& id) {
    m_templateID = id;
    fillList();
    fillDetails();
}

void NewConsoleDeviceSheet::fillList() {
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    QTreeWidgetItem* chosen = nullptr;
    const auto addSection = [this](const QString& title) {
        auto* header = new QTreeWidgetItem(m_list, QStringList{title});
        header->setFlags(Qt::ItemIsEnabled);
        QFont font = header->font(0);
        font.setBold(true);
        header->setFont(0, font);
        header->setForeground(0, m_list->palette().color(QPalette::Disabled, QPalette::Text));
        header->setExpanded(true);
        return header;
    };
    const auto addRow = [&](QTreeWidgetItem* section, const QString& title, const std::string& id) {
        auto* row = new QTreeWidgetItem(section, QStringList{title});
        row->setData(0, idRole, qs(id));
        if (m_templateID == id) chosen = row;
    };
    addRow(addSection(QStringLiteral("Custom")), QStringLiteral("Blank device"), NewDeviceRules::blankID);
    for (const auto& section : NewDeviceRules::sections(m_templates, m_search->text().toStdString())) {
        auto* header = addSection(qs(toRaw(section.category)));
        for (const auto& t : section.templates) addRow(header, qs(t.name), t.id);
    }
    m_list->expandAll();
    // A chosen template that the search hides stays chosen; it just has no row to mark.
    if (chosen) {
        m_list->setCurrentItem(chosen);
        m_list->scrollToItem(chosen);
    }
}

void NewConsoleDeviceSheet::fillDetails() {
    while (auto* item = m_detailsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_name->setPlaceholderText(qs(NewDeviceRules::namePlaceholder(m_templates, m_templateID)));
    const auto t = ConsoleCatalogue::find(m_templates, m_templateID);
    if (!t) {
        QLabel* blank = Ui::secondaryLabel(
            QStringLiteral("An empty device \u2014 set the connection type and port, then add your own commands."));
        blank->setObjectName(QStringLiteral("blankNote"));
        blank->setWordWrap(true);  // its width is the form's, never more
        m_detailsLayout->addWidget(blank);
        return;
    }
    m_detailsLayout->addWidget(Ui::sectionTitle(QStringLiteral("Template")));
    auto* values = new QFormLayout;
    values->addRow(QStringLiteral("Connection"), Ui::plainLabel(qs(NewDeviceRules::connectionText(*t))));
    values->addRow(QStringLiteral("Commands"), Ui::plainLabel(QString::number(t->commands.size())));
    if (t->auth != ConsoleDevice::Auth::none) values->addRow(QStringLiteral("Login"), Ui::plainLabel(qs(label(t->auth))));
    auto* valuesBox = new QWidget;
    valuesBox->setLayout(values);
    values->setContentsMargins(0, 0, 0, 0);
    m_detailsLayout->addWidget(valuesBox);
    auto* notes = Ui::secondaryLabel(qs(t->notes));
    notes->setWordWrap(true);
    m_detailsLayout->addWidget(notes);
    if (const auto url = linkOf(t->source)) {
        auto* link = new QLabel;
        link->setTextFormat(Qt::RichText);
        link->setText(QStringLiteral("<a href=\"%1\">Manufacturer\u2019s protocol document</a>")
                          .arg(url->toString(QUrl::FullyEncoded).toHtmlEscaped()));
        link->setObjectName(QStringLiteral("protocolLink"));
        connect(link, &QLabel::linkActivated, this, [this](const QString& address) { Ui::openAddress(QUrl(address), this); });
        m_detailsLayout->addWidget(link);
    }
}

void NewConsoleDeviceSheet::fillPingPicker() {
    const auto hosts = NewDeviceRules::pingHosts(m_pingGroups);
    m_fields->setRowVisible(m_pingPicker, !hosts.empty());
    const QSignalBlocker quiet(m_pingPicker);
    m_pingPicker->clear();
    // The first entry stands for whatever the host field holds now.
    m_pingPicker->addItem(QStringLiteral("\u2014"), m_host->text());
    for (const auto& target : hosts)
        m_pingPicker->addItem(qs(target.name) + QStringLiteral(" (") + qs(target.host) + QStringLiteral(")"), qs(target.host));
    m_pingPicker->setCurrentIndex(0);
}

void NewConsoleDeviceSheet::create() {
    if (m_created) return;
    m_created = true;
    const auto device = NewDeviceRules::create(m_templates, m_templateID, m_name->text().toStdString(), m_host->text().toStdString());
    if (m_onCreate) m_onCreate(device);
    accept();
}
