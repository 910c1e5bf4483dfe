#include <QApplication>

#include "Platform/MallocArenas.h"
#include "Shell/CorvaleApp.h"

int main(int argc, char* argv[]) {
    // Before any thread: a few allocator arenas for the whole run, however many worker threads come and go.
    MallocArenas::limit(MallocArenas::applicationLimit);
    QApplication app(argc, argv);
    return CorvaleApp::run(app);
}
