#pragma once
// The centred body of a line-protocol device panel while its client is not connected: progress while
// connecting, the message and "Retrying every few seconds." after a failure (for clients that retry),
// otherwise the panel's own symbol and sentence.
#include <QString>
#include <QWidget>

#include <string>

#include "Foundation/LineStatus.h"

class QLabel;
class QStackedWidget;

class StatusPlaceholder : public QWidget {
    Q_OBJECT
public:
    enum class Retry { shown, hidden };
    explicit StatusPlaceholder(QWidget* parent = nullptr, Retry retry = Retry::shown);

    void setStatus(const LineStatus& status, const QString& idle, const std::string& icon);

private:
    QStackedWidget* m_pages = nullptr;
    QWidget* m_connecting = nullptr;
    QWidget* m_message = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
    QLabel* m_retry = nullptr;
    Retry m_retryShown = Retry::shown;
};
