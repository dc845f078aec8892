// The form window on Qt's offscreen platform: the repaint of an 80x25 form full of
// text against a plain widget that draws the same text as 25 drawText runs of 80
// characters, and a typed key (a character, then Backspace) to its repaint, with the
// paint events and painted area per key.
#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "kk_bench_reporter.h"
#include "kk_form_window.h"
#include "kk_paint_list_l.h"

namespace {

const int columns = 80;
const int rows = 25;
const int field = 40;

QString text_line(int row) {
    QString line;
    for (int i = 0; line.size() < columns; ++i)
        line += QChar('A' + (row + i) % 26);
    return line;
}

// A form of 25 lines of text whose first line holds one field after its label.
QStringList form_lines() {
    QStringList lines{"PROGRAM=NOT", QString("DATA=A{%1}").arg(field)};
    const QString label = "NAME:";
    lines << "FORM=" + label + QString(field, QChar('@')) + text_line(0).mid(label.size() + field);
    for (int row = 2; row <= rows; ++row)
        lines << "FORM=" + text_line(row);
    return lines;
}

// Counts the window's paint events and the pixels they cover.
struct paint_counter : QObject {
    int events = 0;
    double pixels = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++events;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += static_cast<double>(r.width()) * r.height();
        }
        return false;
    }
};

struct form_window {
    kk_form_home h;
    kxmenu_l* w = nullptr;
    paint_counter counter;
    form_window() {
        w = h.open({h.program("FORM.TXT", form_lines())});
        w->installEventFilter(&counter);
        QApplication::processEvents();
    }
    bool ready_b() const { return w && !w->closed_b() && w->isVisible(); }
};

std::unique_ptr<form_window> window;

form_window* window_n(benchmark::State& state) {
    if (!window)
        window = std::make_unique<form_window>();
    if (!window->ready_b()) {
        state.SkipWithError(("the form window did not open: " + window->h.z->error_text).toUtf8().constData());
        return nullptr;
    }
    return window.get();
}

void window_repaint(benchmark::State& state) {
    form_window* f = window_n(state);
    if (!f)
        return;
    for (auto _ : state)
        f->w->repaint();
    state.counters["paint items"] = f->h.top()->paint_list_n->count_i();
}

// The same text, font and cell grid on a plain widget of the window's size.
struct runs_widget : QWidget {
    kk_z_l* z = nullptr;
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(210, 210, 210));
        painter.setFont(z->main_font);
        painter.setPen(Qt::black);
        for (int row = 1; row <= rows; ++row)
            painter.drawText(QPoint(z->cell_size[0] / 2, row * z->cell_size[1]), text_line(row));
    }
};

void drawtext_runs(benchmark::State& state) {
    form_window* f = window_n(state);
    if (!f)
        return;
    runs_widget plain;
    plain.z = f->h.z;
    plain.resize(f->w->size());
    plain.show();
    QApplication::processEvents();
    for (auto _ : state)
        plain.repaint();
}

// Two keys a round: a character into the field, then Backspace; each is handled and
// painted before the next: events are processed until its paint has come.
void key_to_repaint(benchmark::State& state) {
    form_window* f = window_n(state);
    if (!f)
        return;
    const auto send = [&](int key, const QString& text) {
        const int before = f->counter.events;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(f->w, &press);
        QElapsedTimer waited;
        waited.start();
        do
            QApplication::processEvents();
        while (f->counter.events == before && waited.elapsed() < 1000);
    };
    QApplication::processEvents();
    f->counter.events = 0;
    f->counter.pixels = 0;
    for (auto _ : state) {
        send(Qt::Key_X, "x");
        send(Qt::Key_Backspace, QString());
    }
    const double keys = 2.0 * static_cast<double>(state.iterations());
    state.counters["paints/key"] = f->counter.events / keys;
    state.counters["pixels/key"] = f->counter.pixels / keys;
    state.counters["window pixels"] = static_cast<double>(f->w->width()) * f->w->height();
}

}  // namespace

int main(int argc, char** argv) {
    kk_bench_start(&argc, argv);
    // The platform waits 5 ms by default before it delivers an asked-for paint, to
    // gather more asks; the figures are of the work alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("window_repaint", window_repaint)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("drawtext_runs", drawtext_runs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("key_to_repaint", key_to_repaint)->Unit(benchmark::kMillisecond);
    kk_bench_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    window.reset();

    // Processor time: the machine's other load stays out of the figures.
    const double repaint = reporter.cpu_seconds_of("window_repaint");
    const double runs = reporter.cpu_seconds_of("drawtext_runs");
    std::printf("\n");
    if (repaint > 0.0 && runs > 0.0) {
        char figure[128];
        std::snprintf(figure, sizeof figure, "%.2f ms CPU (drawText runs %.2f ms)", repaint * 1e3, runs * 1e3);
        std::printf("repaint of the 80x25 form: %s, %.1f times the drawText runs\n", figure, repaint / runs);
        kk_bench_row("window_repaint", figure, repaint / runs, "within 2x the drawText runs", repaint / runs <= 2.0);
    }
    // Per key: a round is two keys.
    const double key = reporter.cpu_seconds_of("key_to_repaint") / 2.0;
    if (key > 0.0) {
        char figure[128];
        std::snprintf(figure, sizeof figure, "%.2f ms CPU a key", key * 1e3);
        std::printf("key press to its repaint: %s\n", figure);
        kk_bench_row("key_to_repaint", figure, key / 5e-3, "under 5 ms (ratio to 5 ms)", key < 5e-3);
    }
    return 0;
}
