#pragma once
// A small window-modal dialog that asks for one name: a title, a text field and two buttons. Used by the
// panels that let a user label a port.
#include <QDialog>
#include <QString>

#include <functional>

namespace Ui {

struct NameDialogSetup {
    QString title;
    QString text;          // the field's starting text, selected
    QString placeholder;
    QString acceptLabel;   // "Save", "Rename"
    QString acceptName;    // object name of the accepting button
};

// Opens the dialog on `parent`. `edited` hears every change of the field; `finished` hears the outcome
// once, with the dialog, which deletes itself afterwards.
QDialog* openNameDialog(QWidget* parent, const NameDialogSetup& setup, std::function<void(const QString&)> edited,
                        std::function<void(QDialog* dialog, bool accepted)> finished);

}  // namespace Ui
