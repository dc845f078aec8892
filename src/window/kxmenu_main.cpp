#include <QApplication>
#include <memory>

#include "kk_version_l.h"
#include "kk_z_l.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The context lives as long as the run and goes before the application it needs.
    std::unique_ptr<kk_z_l> z(new kk_z_l("MENU", argc, argv));
    if (z->version->version_b(z->arguments))
        return 0;
    return 0;
}
