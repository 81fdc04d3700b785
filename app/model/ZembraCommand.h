// Base of every engine command. A command is built and submitted on the main
// thread and then belongs to ZembraThread, which runs it in three steps:
//   prepare()      main thread    copies from the model what execute needs
//   execute()      command thread calls the engine; reads no model object and
//                                 no guarded pointer, writes only the command
//   hasFinished()  main thread    checks the status, moves results into the model
// description(), argsString() and the flag queries may be called on the main
// thread at any time. Exceptions escaping any step are caught by the thread.
#ifndef ORVANE_ZEMBRACOMMAND_H
#define ORVANE_ZEMBRACOMMAND_H

#include <QObject>
#include <QString>

class GmModel;

class ZembraCommand : public QObject {
    Q_OBJECT
public:
    // Thrown by hasFinished after a fatal engine status.
    struct Error {
        int code;
        QString text;
    };

    ZembraCommand(GmModel* model, const QString& description);
    ~ZembraCommand() override;

    virtual const QString& description() const;
    // Arguments for the log; engine handles in the stream's pointer format.
    virtual QString argsString() const;
    virtual bool prepare();
    virtual void execute() = 0;
    virtual void hasFinished();
    // A queued command dropped without running.
    virtual void discarded();
    virtual bool isCancellable() const;
    virtual bool modifiesDocument() const;
    virtual bool affectsUndoStack() const;

    bool isForced() const { return forced_; }
    void setForced(bool forced) { forced_ = forced; }
    GmModel* model() const { return model_; }
    // The thread's change counter just after this command was submitted:
    // the document state its results belong to.
    int changeCountAtSubmit() const { return changeCountAtSubmit_; }
    void setChangeCountAtSubmit(int count) { changeCountAtSubmit_ = count; }

    // 3 and 8: "Out of memory"; 5: "Zembra library fault"; others return.
    static void throwOnEngineError(int status);

private:
    GmModel* model_;
    QString description_;
    bool forced_ = false;
    int changeCountAtSubmit_ = 0;
};

Q_DECLARE_METATYPE(ZembraCommand*)

#endif
