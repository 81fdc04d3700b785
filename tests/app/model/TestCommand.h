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

// Lets a test script one command's run: the setup sets its flags and picks at most one step to
// throw, and the journal records prepare and hasFinished under the command's name. The status of
// the engine call passes from execute() to hasFinished(), which records it and, if asked, checks
// it. The journal is borrowed and must outlive the command.
struct TestCommandSetup {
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
    TestCommand(const TestCommandSetup& setup, QStringList* journal)
        : ZembraCommand(GmModel::instance(), setup.name), setup_(setup), journal_(journal)
    {
    }

    bool prepare() override
    {
        // Written before the throw, so a prepare that fails still leaves its line.
        journal_->append(setup_.name + QStringLiteral(" prepare"));
        if (setup_.throwIn == TestCommandSetup::InPrepare)
            throw std::runtime_error("prepare broke");
        return setup_.prepares;
    }
    void execute() override
    {
        if (setup_.throwIn == TestCommandSetup::InExecute)
            throw std::runtime_error("execute broke");
        status_ = ZeAnalyseImage(nullptr, &ZembraThread::engineProgressCallback);
    }
    void hasFinished() override
    {
        // The status is still -1 here when execute() did not get as far as storing one, which lets
        // a test tell a skipped engine call from a successful one, status 0.
        journal_->append(setup_.name + QStringLiteral(" hasFinished %1").arg(status_));
        if (setup_.throwIn == TestCommandSetup::InHasFinished)
            throw std::logic_error("hasFinished broke");
        if (setup_.checks)
            throwOnEngineError(status_);
    }
    bool isCancellable() const override { return setup_.cancellable; }
    bool modifiesDocument() const override { return setup_.modifies; }
    bool affectsUndoStack() const override { return setup_.undo; }

private:
    TestCommandSetup setup_;
    QStringList* journal_;
    int status_ = -1;
};

#endif
