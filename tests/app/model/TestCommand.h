// An engine command whose flags, statuses and failures a test chooses. Its
// execute step calls the engine stand-in's ZeAnalyseImage with the thread's
// progress function.
#ifndef ORVANE_TESTCOMMAND_H
#define ORVANE_TESTCOMMAND_H

#include "model/GmModel.h"
#include "model/ZembraCommand.h"
#include "model/ZembraThread.h"

#include <QStringList>

#include <stdexcept>

#include "zembra.h"

struct TestCommandSpec {
    QString name = QStringLiteral("Test");
    bool cancellable = true;
    bool modifies = true;
    bool undo = false;
    bool checks = true;
    bool prepares = true;
    enum Throw { NoThrow, InPrepare, InExecute, InHasFinished } throwIn = NoThrow;
};

class TestCommand : public ZembraCommand {
public:
    TestCommand(const TestCommandSpec& spec, QStringList* journal)
        : ZembraCommand(GmModel::instance(), spec.name), spec_(spec), journal_(journal)
    {
    }

    bool prepare() override
    {
        journal_->append(spec_.name + QStringLiteral(" prepare"));
        if (spec_.throwIn == TestCommandSpec::InPrepare)
            throw std::runtime_error("prepare broke");
        return spec_.prepares;
    }
    void execute() override
    {
        if (spec_.throwIn == TestCommandSpec::InExecute)
            throw std::runtime_error("execute broke");
        status_ = ZeAnalyseImage(nullptr, &ZembraThread::engineProgressCallback);
    }
    void hasFinished() override
    {
        journal_->append(spec_.name + QStringLiteral(" hasFinished %1").arg(status_));
        if (spec_.throwIn == TestCommandSpec::InHasFinished)
            throw std::logic_error("hasFinished broke");
        if (spec_.checks)
            throwOnEngineError(status_);
    }
    bool isCancellable() const override { return spec_.cancellable; }
    bool modifiesDocument() const override { return spec_.modifies; }
    bool affectsUndoStack() const override { return spec_.undo; }

private:
    TestCommandSpec spec_;
    QStringList* journal_;
    int status_ = -1;
};

#endif
