#pragma once
// The About panel: the application's name, version and icon, with a short credits text.
#include <QString>
#include <QUrl>

class QDialog;
class QWidget;

namespace AboutPanel {

// The maker's web site.
const QUrl& website();
// The credits as rich text: our own words only, nothing from outside.
QString creditsHtml();
// Builds the panel (its owner shows it); separate from show() so it can be inspected.
QDialog* make(QWidget* parent = nullptr);
void show();

}  // namespace AboutPanel
