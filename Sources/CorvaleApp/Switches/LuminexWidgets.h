#pragma once
// Small pieces the Luminex window's tabs and sheets share: the colour swatch of a group or trunk (also a
// state dot), small and tinted labels, a rounded card, the window's sheet title, a sheet's buttons and the
// question before a risky change.
#include <QColor>
#include <QFrame>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QBoxLayout;
class QDialog;
class QLabel;
class QMessageBox;
class QPushButton;

class LuminexSwatch : public QWidget {
    Q_OBJECT
public:
    LuminexSwatch(int size, QWidget* parent = nullptr);
    void setColor(const QColor& color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_size;
    QColor m_color;
};

namespace LuminexWidgets {

// A switch's colour text as a colour; grey when it does not read.
QColor swatchColor(const std::optional<std::string>& hex);
// A plain-text label in the caption size; `scale` 0.85 for captions, 0.75 for the smallest.
QLabel* small(const QString& text, QWidget* parent, bool secondary = true, double scale = 0.85);
// Sets the text colour; an invalid colour: the secondary one.
void tint(QWidget* widget, const QColor& color);
// A card with rounded corners on a faint fill.
QFrame* card(QWidget* parent);
// A capsule badge ("config allowed", "MultiLinkX").
QLabel* badge(const QString& text, QWidget* parent);
// A sheet's title, larger and semibold.
QLabel* sheetTitle(const QString& text, QWidget* parent);

// A sheet's last row, added to `layout`: "Cancel" (Escape too), the confirming button (the default, which
// runs `confirm`) and "Applying…", for the sheet to show while its change runs.
struct SheetButtons {
    QPushButton* confirm = nullptr;
    QLabel* spinner = nullptr;
};
SheetButtons sheetButtons(QDialog* sheet, QBoxLayout* layout, const QString& confirmText, std::function<void()> confirm);

// Asks on `sheet` before a risky change: "Apply" or Cancel (the default). `alert` holds the question while
// it is open; `apply` runs once the user chose "Apply".
void askFirst(QWidget* sheet, QMessageBox*& alert, const QString& objectName, const QString& question,
              const QString& risk, std::function<void()> apply);

}  // namespace LuminexWidgets
