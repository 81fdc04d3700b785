// The twelve mask brushes: keep, delete, blend and erase, each Exact, Local
// and Global. They differ only in the status they paint, their scope, name,
// shortcut, icon, help text and colour (the display colour of their status;
// grey for erase), which one table in MaskBrushes.cpp holds. Main thread only.
#ifndef ORVANE_MASKBRUSHES_H
#define ORVANE_MASKBRUSHES_H

#include "workspace/SelectTool.h"

// One row of the brush table.
struct MaskBrushSpec;

// A mask brush built from its table row.
class MaskBrush : public SelectTool {
    Q_OBJECT
public:
    QColor outlineColour() const override;
    QColor maskColour() const override;
    bool usesStrength() const override;

protected:
    MaskBrush(const MaskBrushSpec& spec, QActionGroup* actionGroup, QWidget* actionHost, ToolOptions* optionsPanel);
};

// Constructor arguments: the shared action group, the mask-brush menu, an
// unused widget and the shared options panel (null: the shared ones).
class KeepExactTool : public MaskBrush {
    Q_OBJECT
public:
    explicit KeepExactTool(QActionGroup* actionGroup = nullptr, QWidget* actionHost = nullptr,
                           QWidget* unused = nullptr, ToolOptions* optionsPanel = nullptr);
};

class KeepLocalTool : public MaskBrush {
    Q_OBJECT
public:
    explicit KeepLocalTool(QActionGroup* actionGroup = nullptr, QWidget* actionHost = nullptr,
                           QWidget* unused = nullptr, ToolOptions* optionsPanel = nullptr);
};

class KeepGlobalTool : public MaskBrush {
    Q_OBJECT
public:
    explicit KeepGlobalTool(QActionGroup* actionGroup = nullptr, QWidget* actionHost = nullptr,
                            QWidget* unused = nullptr, ToolOptions* optionsPanel = nullptr);
};

class DeleteExactTool : public MaskBrush {
    Q_OBJECT
public:
    explicit DeleteExactTool(QActionGroup* actionGroup = nullptr, QWidget* actionHost = nullptr,
                             QWidget* unused = nullptr, ToolOptions* optionsPanel = nullptr);
};

class DeleteLocalTool : public MaskBrush {
    Q_OBJECT
public:
    explicit DeleteLocalTool(QActionGroup* actionGroup = nullptr, QWidget* actionHost = nullptr,
                             QWidget* unused = nullptr, ToolOptions* optionsPanel = nullptr);
};

class DeleteGlobalTool : public MaskBrush {
    Q_OBJECT
public:
    explicit DeleteGlobalTool(QActionGroup* actionGroup = nullptr, QWidget* actionHost = nullptr,
                              QWidget* unused = nullptr, ToolOptions* optionsPanel = nullptr);
};

class ComplexExactTool : public MaskBrush {
    Q_OBJECT
public:
    explicit ComplexExactTool(QActionGroup* actionGroup = nullptr, QWidget* actionHost = nullptr,
                              QWidget* unused = nullptr, ToolOptions* optionsPanel = nullptr);
};

class ComplexLocalTool : public MaskBrush {
    Q_OBJECT
public:
    explicit ComplexLocalTool(QActionGroup* actionGroup = nullptr, QWidget* actionHost = nullptr,
                              QWidget* unused = nullptr, ToolOptions* optionsPanel = nullptr);
};

class ComplexGlobalTool : public MaskBrush {
    Q_OBJECT
public:
    explicit ComplexGlobalTool(QActionGroup* actionGroup = nullptr, QWidget* actionHost = nullptr,
                               QWidget* unused = nullptr, ToolOptions* optionsPanel = nullptr);
};

class EraseExactTool : public MaskBrush {
    Q_OBJECT
public:
    explicit EraseExactTool(QActionGroup* actionGroup = nullptr, QWidget* actionHost = nullptr,
                            QWidget* unused = nullptr, ToolOptions* optionsPanel = nullptr);
};

class EraseLocalTool : public MaskBrush {
    Q_OBJECT
public:
    explicit EraseLocalTool(QActionGroup* actionGroup = nullptr, QWidget* actionHost = nullptr,
                            QWidget* unused = nullptr, ToolOptions* optionsPanel = nullptr);
};

class EraseGlobalTool : public MaskBrush {
    Q_OBJECT
public:
    explicit EraseGlobalTool(QActionGroup* actionGroup = nullptr, QWidget* actionHost = nullptr,
                             QWidget* unused = nullptr, ToolOptions* optionsPanel = nullptr);
};

#endif
