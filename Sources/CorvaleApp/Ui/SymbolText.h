#pragma once
// A symbol followed by a text, both in one colour: "Applied" with its check mark, a warning with its
// triangle. The symbol is a picture from the icon table; the text is plain text and may wrap.
#include <QColor>
#include <QWidget>

#include <string>
#include <string_view>

class QLabel;

class SymbolText : public QWidget {
    Q_OBJECT
public:
    explicit SymbolText(std::string_view symbol = {}, const QString& text = QString(), const QColor& color = QColor(),
                        QWidget* parent = nullptr);

    // An empty symbol shows the text alone; an invalid colour is the text colour.
    void set(std::string_view symbol, const QString& text, const QColor& color = QColor());
    void setText(const QString& text);
    void setWordWrap(bool wrap);

    QString text() const;
    const std::string& symbol() const { return m_symbol; }
    QLabel* textLabel() const { return m_text; }
    QLabel* symbolLabel() const { return m_image; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void drawSymbol();

    std::string m_symbol;
    QColor m_color;
    QLabel* m_image = nullptr;
    QLabel* m_text = nullptr;
};
