#include "Matrix/MatrixView.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "Foundation/RawEnum.h"
#include "Model/AppModel.h"
#include "Platform/QtText.h"
#include "Ui/DetailWidgets.h"
#include "Ui/ElidedLabel.h"
#include "Ui/FlowLayout.h"
#include "Ui/HeaderBar.h"
#include "Ui/Icons.h"
#include "Ui/LoginForm.h"
#include "Ui/NameDialog.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

namespace {

using Area = MatrixPanelController::Area;
// The login the keychain would not keep is said as the switch tools say it.
constexpr const char* warningSymbol = "exclamationmark.triangle.fill";

using Ui::rgba;

// The inputs as painted cells of at least the minimum width, as many columns as fit, sharing the width;
// only the cells in view are drawn.
class InputGrid : public QListWidget {
public:
    static constexpr int minimumWidth = 110;
    static constexpr int spacing = 6;
    static constexpr int cellHeight = 44;

    InputGrid() {
        setViewMode(QListView::IconMode);
        setFlow(QListView::LeftToRight);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
        setMovement(QListView::Static);
        setUniformItemSizes(true);
        setSelectionMode(QAbstractItemView::NoSelection);
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setContextMenuPolicy(Qt::CustomContextMenu);
        setWordWrap(true);
        setTextElideMode(Qt::ElideRight);
    }

    int columns() const { return m_columns; }
    QSize cellSize() const { return m_cell; }

    // Columns and cells for the width the list has now.
    void relayout() {
        const int width = std::max(viewport()->width(), minimumWidth);
        // Each grid cell holds a cell and the spacing after it, so a cell is never below the minimum.
        m_columns = std::max(1, width / (minimumWidth + spacing));
        // The list lays items out only while the row still has room past the last one: keep a little.
        const int column = (width - 2) / m_columns;
        m_cell = QSize(column - spacing, cellHeight + fontMetrics().lineSpacing());
        setGridSize(QSize(column, m_cell.height() + spacing));
        for (int row = 0; row < count(); ++row) item(row)->setSizeHint(m_cell);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QListWidget::resizeEvent(event);
        relayout();
    }
    // Return, Enter and Space press the focused cell as a click does; the list alone would only open an
    // editor there, which a cell has none of.
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if ((event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) != Qt::NoModifier) break;
            if (QListWidgetItem* item = currentItem()) {
                emit itemClicked(item);
                event->accept();
                return;
            }
            break;
        default: break;
        }
        QListWidget::keyPressEvent(event);
    }

private:
    int m_columns = 1;
    QSize m_cell{minimumWidth, cellHeight};
};

QWidget* outputRow(const MatrixPanelController& controller, std::int64_t output) {
    auto* row = new QWidget;
    row->setProperty("output", qlonglong(output));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 3, 6, 3);
    QLabel* number = Ui::plainLabel(QString::number(output));
    number->setFont(DetailWidgets::monospacedFont(number->font()));
    number->setFixedWidth(22);
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The palette's secondary text, which stays readable on the selection's highlight.
    number->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(number);
    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    auto* name = new ElidedLabel(qs(controller.client().outputName(output)));
    name->setObjectName(QStringLiteral("outputName"));
    names->addWidget(name);
    auto* source = new ElidedLabel(controller.sourceLine(output));
    source->setObjectName(QStringLiteral("outputSource"));
    source->setFont(Ui::scaledFont(source->font(), 0.85));
    source->setForegroundRole(QPalette::PlaceholderText);
    names->addWidget(source);
    layout->addLayout(names, 1);
    return row;
}

}  // namespace

MatrixView::MatrixView(AppModel& model, MatrixClient& client, QWidget* parent)
    : QWidget(parent), m_controller(model, client), m_redraw(this, [this] { redraw(); }) {
    setWindowTitle(QStringLiteral("Matrix"));
    m_area = DetailWidgets::addDevicePanelFrame(this, buildHeader());
    m_area->setObjectName(QStringLiteral("area"));
    // Above the area rather than in the login form: a login that works leaves the form at once.
    m_loginNote = DetailWidgets::message(QString(), warningSymbol, DetailWidgets::tone("orange"));
    m_loginNote->setObjectName(QStringLiteral("loginNote"));
    m_loginNote->setContentsMargins(14, 8, 14, 8);
    if (auto* frame = qobject_cast<QVBoxLayout*>(layout())) frame->insertWidget(frame->indexOf(m_area), m_loginNote);
    m_note = Ui::secondaryLabel(QString());
    m_note->setObjectName(QStringLiteral("note"));
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setWordWrap(true);
    m_note->setContentsMargins(30, 30, 30, 30);
    m_area->addWidget(m_note);

    m_connecting = new QWidget;
    m_connecting->setObjectName(QStringLiteral("connecting"));
    auto* connectingLayout = new QVBoxLayout(m_connecting);
    connectingLayout->addStretch(1);
    auto* progress = new QProgressBar;
    progress->setRange(0, 0);
    progress->setMaximumWidth(200);
    connectingLayout->addWidget(progress, 0, Qt::AlignHCenter);
    QLabel* connectingText = Ui::secondaryLabel(QStringLiteral("Connecting\u2026"));
    connectingLayout->addWidget(connectingText, 0, Qt::AlignHCenter);
    connectingLayout->addStretch(1);
    m_area->addWidget(m_connecting);

    m_login = buildLogin();
    m_area->addWidget(m_login);
    m_content = buildContent();
    m_area->addWidget(m_content);

    connect(&client, &MatrixClient::changed, this, [this] { m_redraw.request(); });
    connect(&m_controller, &MatrixPanelController::changed, this, [this] { m_redraw.request(); });
    connect(&m_controller, &MatrixPanelController::renamingChanged, this, [this] { showRenameDialog(); });
    connect(&model, &AppModel::matrixRequestChanged, this, [this] {
        if (isVisible()) m_controller.takeRequest();
    });
    redraw();
}

void MatrixView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_controller.takeRequest();
    m_redraw.flush();
}

QWidget* MatrixView::buildHeader() {
    // The fields and buttons go under the titles where the pane is narrow.
    auto* header = new HeaderBar;
    header->setObjectName(QStringLiteral("header"));
    auto* titles = new QHBoxLayout(header->leading());
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(10);
    titles->addWidget(Icons::symbolLabel("square.grid.3x3", StateColors::accent(), 22));
    // While connected the fields and buttons leave the title little room: a long brand name is cut there.
    m_title = new ElidedLabel;
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setFont(Ui::scaledFont(m_title->font(), 1.0, QFont::DemiBold));
    m_subtitle = Ui::secondaryLabel(QString());
    m_subtitle->setObjectName(QStringLiteral("subtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setFont(Ui::scaledFont(m_subtitle->font(), 0.85));
    Ui::addTitles(titles, m_title, m_subtitle);
    FlowLayout* row = header->fields();

    m_brand = new QComboBox;
    m_brand->setObjectName(QStringLiteral("brand"));
    for (const auto brand : allCases<Matrix::Brand>()) m_brand->addItem(qs(toRaw(brand)), int(brand));
    connect(m_brand, &QComboBox::activated, this,
            [this](int index) { m_controller.setBrand(Matrix::Brand(m_brand->itemData(index).toInt())); });
    row->addWidget(m_brand);

    m_host = new QLineEdit;
    m_host->setObjectName(QStringLiteral("host"));
    m_host->setPlaceholderText(QStringLiteral("IP address"));
    m_host->setFixedWidth(150);
    connect(m_host, &QLineEdit::textEdited, this, [this](const QString& text) { m_controller.setHost(text); });
    connect(m_host, &QLineEdit::returnPressed, this, [this] { m_controller.connect(); });
    row->addWidget(m_host);

    m_saved = new QToolButton;
    m_saved->setObjectName(QStringLiteral("saved"));
    m_saved->setAutoRaise(true);
    m_saved->setPopupMode(QToolButton::InstantPopup);
    Icons::setButtonSymbol(m_saved, "clock", QStringLiteral("Saved matrices"));
    auto* savedMenu = new QMenu(m_saved);
    connect(savedMenu, &QMenu::aboutToShow, this, [this, savedMenu] {
        savedMenu->clear();
        const auto titles = MatrixPanelController::savedTitles();
        for (std::size_t i = 0; i < titles.size(); ++i)
            savedMenu->addAction(titles[i], this, [this, i] { m_controller.chooseSaved(i); });
    });
    m_saved->setMenu(savedMenu);
    row->addWidget(m_saved);

    m_disconnect = new QPushButton(QStringLiteral("Disconnect"));
    m_disconnect->setObjectName(QStringLiteral("disconnect"));
    connect(m_disconnect, &QPushButton::clicked, this, [this] { m_controller.disconnect(); });
    row->addWidget(m_disconnect);

    m_more = new QToolButton;
    m_more->setObjectName(QStringLiteral("more"));
    m_more->setAutoRaise(true);
    m_more->setPopupMode(QToolButton::InstantPopup);
    Icons::setButtonSymbol(m_more, "ellipsis.circle", QStringLiteral("More"));
    auto* more = new QMenu(m_more);
    more->addAction(QStringLiteral("Login\u2026"), this, [this] { m_controller.askLogin(); });
    QMenu* inputs = more->addMenu(QStringLiteral("Inputs"));
    for (const std::int64_t count : MatrixPanelController::inputChoices)
        inputs->addAction(QString::number(count) + QStringLiteral(" inputs"), this,
                          [this, count] { m_controller.pickInputs(count); });
    m_more->setMenu(more);
    row->addWidget(m_more);

    m_connect = new QPushButton(QStringLiteral("Connect"));
    m_connect->setObjectName(QStringLiteral("connect"));
    m_connect->setDefault(true);
    connect(m_connect, &QPushButton::clicked, this, [this] { m_controller.connect(); });
    row->addWidget(m_connect);
    return header;
}

QWidget* MatrixView::buildLogin() {
    auto* form = new LoginForm(
        {.logIn = [this] { m_controller.logIn(); }, .lockSize = 32, .fieldWidth = 200, .prominent = false});
    m_loginMessage = form->message();
    m_user = form->user();
    m_password = form->password();
    connect(m_user, &QLineEdit::textEdited, this, [this](const QString& text) { m_controller.setUser(text); });
    connect(m_password, &QLineEdit::textEdited, this, [this](const QString& text) { m_controller.setPassword(text); });
    return form;
}

QWidget* MatrixView::buildContent() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* left = new QWidget;
    Ui::narrowingColumn(content, left, 260);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(8, 8, 8, 8);
    QLabel* heading = Ui::secondaryLabel(QStringLiteral("Outputs"));
    leftLayout->addWidget(heading);
    m_outputs = new QListWidget;
    m_outputs->setObjectName(QStringLiteral("outputs"));
    m_outputs->setFrameShape(QFrame::NoFrame);
    m_outputs->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_outputs, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        m_controller.select(item ? std::optional<std::int64_t>(item->data(Qt::UserRole).toLongLong()) : std::nullopt);
    });
    connect(m_outputs, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QListWidgetItem* item = m_outputs->itemAt(at);
        if (!item) return;
        std::unique_ptr<QMenu> menu(outputMenu(item->data(Qt::UserRole).toLongLong()));
        menu->exec(m_outputs->viewport()->mapToGlobal(at));
    });
    leftLayout->addWidget(m_outputs, 1);
    row->addWidget(left);
    row->addWidget(Ui::divider(QFrame::VLine));

    auto* right = new QWidget;
    auto* pane = new QVBoxLayout(right);
    pane->setContentsMargins(14, 14, 14, 14);
    pane->setSpacing(10);
    m_sourceHeader = new QWidget;
    auto* title = new QHBoxLayout(m_sourceHeader);
    title->setContentsMargins(0, 0, 0, 0);
    title->setSpacing(0);
    QLabel* sourceFor = Ui::plainLabel(QStringLiteral("Source for "));
    sourceFor->setFont(Ui::scaledFont(sourceFor->font(), 1.0, QFont::DemiBold));
    title->addWidget(sourceFor);
    // A long output name is cut with "…", whole in its tooltip.
    m_sourceName = new ElidedLabel;
    m_sourceName->setObjectName(QStringLiteral("sourceName"));
    m_sourceName->setFont(Ui::scaledFont(m_sourceName->font(), 1.0, QFont::DemiBold));
    m_sourceName->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(StateColors::accent())));
    title->addWidget(m_sourceName, 1);
    pane->addWidget(m_sourceHeader);

    auto* grid = new InputGrid;
    m_inputs = grid;
    m_inputs->setObjectName(QStringLiteral("inputs"));
    connect(m_inputs, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { m_controller.route(item->data(Qt::UserRole).toLongLong()); });
    connect(m_inputs, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QListWidgetItem* item = m_inputs->itemAt(at);
        if (!item) return;
        std::unique_ptr<QMenu> menu(inputMenu(item->data(Qt::UserRole).toLongLong()));
        menu->exec(m_inputs->viewport()->mapToGlobal(at));
    });
    pane->addWidget(m_inputs, 1);

    m_presetDivider = Ui::divider(QFrame::HLine);
    pane->addWidget(m_presetDivider);
    m_presetBar = new QWidget;
    m_presetBar->setObjectName(QStringLiteral("presetBar"));
    // The buttons go under the picker where the pane is narrow.
    auto* bar = new FlowLayout(m_presetBar);
    bar->addWidget(Ui::plainLabel(QStringLiteral("Preset")));
    m_preset = new QComboBox;
    m_preset->setObjectName(QStringLiteral("preset"));
    m_preset->setFixedWidth(80);
    connect(m_preset, &QComboBox::activated, this,
            [this](int index) { m_controller.setPreset(m_preset->itemData(index).toLongLong()); });
    bar->addWidget(m_preset);
    auto* recall = new QPushButton(QStringLiteral("Recall"));
    recall->setObjectName(QStringLiteral("recall"));
    connect(recall, &QPushButton::clicked, this, [this] { m_controller.recall(); });
    bar->addWidget(recall);
    auto* save = new QPushButton(QStringLiteral("Save Current"));
    save->setObjectName(QStringLiteral("saveCurrent"));
    connect(save, &QPushButton::clicked, this, [this] { m_controller.saveCurrent(); });
    bar->addWidget(save);
    pane->addWidget(m_presetBar);

    m_lastError = Ui::plainLabel(QString());
    m_lastError->setObjectName(QStringLiteral("lastError"));
    m_lastError->setWordWrap(true);
    m_lastError->setFont(Ui::scaledFont(m_lastError->font(), 0.85));
    m_lastError->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(StateColors::orange())));
    pane->addWidget(m_lastError);
    row->addWidget(right, 1);
    return content;
}

void MatrixView::redraw() {
    drawHeader();
    const auto note = m_controller.loginNote();
    DetailWidgets::setMessage(m_loginNote, note.value_or(QString()), warningSymbol, DetailWidgets::tone("orange"));
    m_loginNote->setVisible(note.has_value());
    switch (m_controller.area()) {
    case Area::help:
        Ui::setPlainText(m_note, MatrixPanelController::helpText);
        m_area->setCurrentWidget(m_note);
        return;
    case Area::failure:
        Ui::setPlainText(m_note, m_controller.message());
        m_area->setCurrentWidget(m_note);
        return;
    case Area::connecting: m_area->setCurrentWidget(m_connecting); return;
    case Area::login:
        m_loginMessage->setText(m_controller.message());
        if (m_user->text() != m_controller.user()) m_user->setText(m_controller.user());
        if (m_password->text() != m_controller.password()) m_password->setText(m_controller.password());
        m_area->setCurrentWidget(m_login);
        return;
    case Area::content: break;
    }
    m_area->setCurrentWidget(m_content);
    drawOutputs();
    drawInputs();
    drawPresets();
    const auto& error = m_controller.client().state().lastError;
    m_lastError->setVisible(error.has_value());
    if (error) Ui::setPlainText(m_lastError, qs(*error));
}

void MatrixView::drawHeader() {
    m_title->setFullText(m_controller.title());
    m_subtitle->setText(m_controller.subtitle());
    const int brand = m_brand->findData(int(m_controller.brand()));
    if (m_brand->currentIndex() != brand) m_brand->setCurrentIndex(brand);
    if (m_host->text() != m_controller.host()) m_host->setText(m_controller.host());
    m_saved->setVisible(!MatrixPanelController::saved().empty());
    const bool connected = m_controller.offersDisconnect();
    m_disconnect->setVisible(connected);
    m_more->setVisible(connected);
    m_connect->setVisible(!connected);
    m_connect->setEnabled(m_controller.canConnect());
}

void MatrixView::drawOutputs() {
    const QSignalBlocker blocker(m_outputs);
    m_outputs->clear();
    const auto selected = m_controller.selectedOutput();
    for (std::int64_t output = 1; output <= m_controller.outputRows(); ++output) {
        auto* item = new QListWidgetItem(m_outputs);
        item->setData(Qt::UserRole, qlonglong(output));
        QWidget* row = outputRow(m_controller, output);
        item->setSizeHint(row->sizeHint());
        m_outputs->setItemWidget(item, row);
        if (selected == output) m_outputs->setCurrentItem(item);
    }
}

void MatrixView::drawInputs() {
    const auto selected = m_controller.selectedOutput();
    m_sourceHeader->setVisible(selected.has_value());
    m_inputs->setVisible(selected.has_value());
    if (!selected) return;
    m_sourceName->setFullText(m_controller.sourceTitle());
    const MatrixClient& client = m_controller.client();
    const auto lit = m_controller.litInput();
    const std::int64_t count = client.inputs();
    auto* grid = static_cast<InputGrid*>(m_inputs);
    grid->relayout();
    const QSize cell = grid->cellSize();
    // Items are cheap: the list paints only those in view.
    while (m_inputs->count() > count) delete m_inputs->takeItem(m_inputs->count() - 1);
    while (m_inputs->count() < count) {
        auto* item = new QListWidgetItem(m_inputs);
        item->setTextAlignment(Qt::AlignCenter);
        item->setSizeHint(cell);
        item->setData(Qt::UserRole, qlonglong(m_inputs->count()));
    }
    for (std::int64_t input = 1; input <= count; ++input) {
        QListWidgetItem* item = m_inputs->item(int(input - 1));
        item->setText(QString::number(input) + QLatin1Char('\n') + qs(client.inputName(input)));
        const bool active = lit == input;
        item->setData(Qt::UserRole + 1, active);
        item->setBackground(active ? StateColors::accent() : [] {
            QColor grey = StateColors::grey();
            grey.setAlphaF(0.35f);
            return grey;
        }());
        item->setForeground(active ? QColor(Qt::white) : m_inputs->palette().color(QPalette::ButtonText));
    }
}

void MatrixView::drawPresets() {
    const bool shows = m_controller.showsPresets();
    m_presetDivider->setVisible(shows);
    m_presetBar->setVisible(shows);
    if (!shows) return;
    const QSignalBlocker blocker(m_preset);
    m_preset->clear();
    for (const std::int64_t n : m_controller.presetNumbers()) m_preset->addItem(QString::number(n), qlonglong(n));
    // A number the brand does not offer stays chosen, shown as no entry.
    m_preset->setCurrentIndex(m_preset->findData(qlonglong(m_controller.preset())));
}

QMenu* MatrixView::outputMenu(std::int64_t output) {
    auto* menu = new QMenu;
    menu->addAction(QStringLiteral("Name Output\u2026"), this, [this, output] { m_controller.startRename(false, output); });
    return menu;
}

QMenu* MatrixView::inputMenu(std::int64_t input) {
    auto* menu = new QMenu;
    menu->addAction(QStringLiteral("Name Input\u2026"), this, [this, input] { m_controller.startRename(true, input); });
    return menu;
}

void MatrixView::showRenameDialog() {
    std::optional<Ui::NameDialogSetup> setup;
    if (m_controller.renaming())
        setup = Ui::NameDialogSetup{m_controller.renameTitle(), m_controller.newName(),
                                    QStringLiteral("Label (stored in Vantrel)"), QStringLiteral("Save"),
                                    QStringLiteral("saveButton")};
    Ui::syncNameDialog(this, m_renameDialog, setup, [this](const QString& text) { m_controller.setNewName(text); },
                       [this] { m_controller.saveLabel(); }, [this] { m_controller.cancelRename(); });
}
