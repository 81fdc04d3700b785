// A race of our own that the thread checker must still report with the
// suppressions of scripts/tsan-suppressions.txt in place: the main thread
// writes a plain int from a queued call in its own loop, while another
// thread reaches the same int from code of ours that the toolkit calls, by
// the case given as the only argument:
//   direct    - a slot directly connected to the started() a QThread emits
//   queued    - a call QMetaObject::invokeMethod queues into the thread's loop
//   timer     - a QTimer::singleShot the thread's loop delivers
//   argument  - the copy of a value of ours that the toolkit makes when a
//               queued call carries it
//   children  - the destructor of a child of ours, run by its parent's
//               destructor
//   copy      - the thread writes a buffer of ours while the main thread
//               copies it into a QByteArray, a copy made inside the toolkit:
//               the one kind the toolkit line of the suppressions hides, so
//               test-tsan.sh does not run it
// Nothing orders the two accesses: the race is real, not an artefact of the
// toolkit's locks being invisible to the checker. Exit status 66 is the
// checker's report, 0 a race that went unreported, 2 a wrong argument.
#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>
#include <QMetaType>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <functional>

int plantedCount = 0;
char plantedBytes[64];
QByteArray plantedCopy;

// Out of line, so that the report's stacks name them.
Q_NEVER_INLINE void plantedWrite()
{
    ++plantedCount;
}

Q_NEVER_INLINE int plantedReadCount()
{
    return plantedCount;
}

Q_NEVER_INLINE void plantedFill()
{
    std::memset(plantedBytes, plantedCount, sizeof plantedBytes);
    for (char& byte : plantedBytes)
        ++byte;
}

Q_NEVER_INLINE void plantedRead()
{
    plantedCopy = QByteArray(plantedBytes, sizeof plantedBytes);
}

struct PlantedValue {
    PlantedValue() = default;
    PlantedValue(const PlantedValue&) : count(plantedReadCount()) {}
    PlantedValue& operator=(const PlantedValue&) = default;
    int count = 0;
};
Q_DECLARE_METATYPE(PlantedValue)

class PlantedSink : public QObject {
    Q_OBJECT
public slots:
    void take(PlantedValue) {}
};

class PlantedChild : public QObject {
public:
    using QObject::QObject;
    ~PlantedChild() override { plantedWrite(); }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QByteArray mode = argc == 2 ? QByteArray(argv[1]) : QByteArray();
    const QList<QByteArray> modes{"direct", "queued", "timer", "argument", "children", "copy"};
    if (!modes.contains(mode)) {
        std::fprintf(stderr, "usage: %s direct|queued|timer|argument|children|copy\n", argv[0]);
        return 2;
    }
    qRegisterMetaType<PlantedValue>();

    QThread thread;
    QObject inThread;
    inThread.moveToThread(&thread);
    PlantedSink sink;
    QObject* parent = nullptr;
    if (mode == "children") {
        parent = new QObject;
        new PlantedChild(parent);
        parent->moveToThread(&thread);
    }

    // The other thread's side, then the thread ends, which ends the main
    // loop. The main thread's side was queued before the thread started, so
    // it runs before that end but in no order with the other thread.
    const std::function<void()> threadSide = [&] {
        if (mode == "argument") {
            PlantedValue value;
            QMetaObject::invokeMethod(&sink, "take", Qt::QueuedConnection, Q_ARG(PlantedValue, value));
        } else if (mode == "children") {
            delete parent;
        } else if (mode == "copy") {
            plantedFill();
        } else {
            plantedWrite();
        }
        thread.quit();
    };
    QObject::connect(&thread, &QThread::finished, &app, &QCoreApplication::quit);
    QMetaObject::invokeMethod(&app, mode == "copy" ? plantedRead : plantedWrite, Qt::QueuedConnection);

    // Handed over before the thread starts: the checker cannot see the
    // toolkit's queue ordering a later hand-over of the call itself, which
    // it would report before the race planted here.
    if (mode == "direct")
        QObject::connect(&thread, &QThread::started, &thread, threadSide, Qt::DirectConnection);
    else if (mode == "timer")
        QTimer::singleShot(0, &inThread, threadSide);
    else
        QMetaObject::invokeMethod(&inThread, threadSide, Qt::QueuedConnection);
    thread.start();

    app.exec();
    thread.wait();
    return 0;
}

#include "TsanPlantedRace.moc"
