#include "first_frame.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unordered_set>

namespace morvalen::bench {

namespace {

class FirstFrame final : public QObject {
public:
    FirstFrame(QWidget& window, bool stay) : QObject(&window), window_(window), stay_(stay) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || armed_) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || (widget != &window_ && !window_.isAncestorOf(widget))) return false;
        painted_.insert(widget);
        if (AllPainted()) Arm();
        return false;
    }

private:
    bool AllPainted() const {
        if (!painted_.contains(&window_)) return false;
        const QList<QWidget*> children = window_.findChildren<QWidget*>();
        return std::all_of(children.begin(), children.end(), [this](QWidget* child) {
            return !child->isVisible() || painted_.contains(child);
        });
    }

    // Painting ends inside one event; the loop is idle when it next would block.
    void Arm() {
        armed_ = true;
        QCoreApplication::instance()->removeEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                &FirstFrame::Idle, Qt::SingleShotConnection);
    }

    void Idle() {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("idle %lld %zu\n",
                    static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec,
                    painted_.size());
        std::fflush(stdout);
        if (!stay_) QCoreApplication::quit();
    }

    QWidget& window_;
    bool stay_;
    bool armed_ = false;
    std::unordered_set<QWidget*> painted_;
};

}  // namespace

void ReportFirstFrame(QWidget& window, bool stay) { new FirstFrame(window, stay); }

bool StayArgument(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--stay") == 0) return true;
    return false;
}

}  // namespace morvalen::bench
