#pragma once
// A network service's state dot in a pane, drawn as the sidebar draws it (StateColors::paintDot) and with
// the same tooltip, so a state looks and reads the same wherever it is shown.
#include <QWidget>

#include "Shell/StatusDot.h"

struct ServiceInfo;

class StatusDotView : public QWidget {
    Q_OBJECT
public:
    // `width`: the column the 9-pixel dot is centred in.
    explicit StatusDotView(int width = 12, QWidget* parent = nullptr);

    void setService(const ServiceInfo& info);
    const StatusDot& dot() const { return m_dot; }
    // The look's name, as tests and accessibility read it ("green", "yellow", "dashedRing", …).
    static QString name(StatusDot::Look look);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StatusDot m_dot;
};
