#pragma once
// A home folder of the test run's own: HOME and the XDG settings, data, cache and state folders point
// into a fresh temporary folder, which is removed with the object. Made first in main(), before the
// application object reads any of them, so that no test reads or leaves anything in the user's home.
#include <QTemporaryDir>

class TestHome {
public:
    TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
