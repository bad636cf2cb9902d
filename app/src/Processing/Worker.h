#pragma once
// The job object of one long computation. The main window makes a thread and a Worker per
// job (bindWorkerJob), calls one job slot when the thread starts and hears back through the
// three signals. Every job emits finished() exactly once; on failure it emits error() and no
// result. A Worker serves one job and is deleted with its thread.

#include "Processing/WorkerError.h"

#include <QObject>

namespace Xol {

class ProgressBase;

class Worker : public QObject
{
    Q_OBJECT
public:
    // The progress sink is not owned and may be null.
    explicit Worker(ProgressBase* progress);
    ~Worker() override;

    ProgressBase* progress() const { return mp_progress; }

signals:
    void finished();
    void result(int);
    void error(Xol::WorkerError _error);

public slots:
    // The import stages. Until the import pipeline is part of the program both report a
    // failure of their stage (types 0 and 1) and finish.
    void readPointClouds();
    void processChunks();
    // Emits finished() and nothing else.
    void testProcess();

private slots:
    // One step of progress for a finished sub-task of a stage.
    void slotSubTaskDone();
    void slotCleanup();

private:
    ProgressBase* mp_progress = nullptr;
};

}  // namespace Xol
