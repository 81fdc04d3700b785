// The twelve mask brushes: keep, delete, blend and erase, each Exact, Local
// and Global. They differ only in the status they paint, their scope, name,
// shortcut, icon, help text and colour (the display colour of their status;
// grey for erase), which one table in MaskBrushes.cpp holds. Main thread only.
#ifndef ORVANE_MASKBRUSHES_H
#define ORVANE_MASKBRUSHES_H

#include "workspace/SelectTool.h"

struct MaskBrushSpec;

// A mask brush built from its table row.
class MaskBrush : public SelectTool {
    Q_OBJECT
public:
    QColor outlineColour() const override;
    QColor maskColour() const override;
    bool usesStrength() const override;

protected:
    // Row: 0 to 11 in the order of the classes below.
    MaskBrush(GmModel* model, int row, QActionGroup* actionGroup, QWidget* actionHost, ToolOptions* optionsPanel);

private:
    MaskBrush(GmModel* model, const MaskBrushSpec& spec, QActionGroup* actionGroup, QWidget* actionHost, ToolOptions* optionsPanel);
};

// The brush of one table row. Constructor arguments: the document, the shared action group,
// the mask-brush menu, an unused widget and the shared options panel (null:
// the shared ones).
template <int Row>
class MaskBrushOf : public MaskBrush {
public:
    explicit MaskBrushOf(GmModel* model, QActionGroup* actionGroup = nullptr, QWidget* actionHost = nullptr, QWidget* = nullptr,
                         ToolOptions* optionsPanel = nullptr)
        : MaskBrush(model, Row, actionGroup, actionHost, optionsPanel)
    {
    }
};

class KeepExactTool : public MaskBrushOf<0> {
    Q_OBJECT
public:
    using MaskBrushOf<0>::MaskBrushOf;
};

class KeepLocalTool : public MaskBrushOf<1> {
    Q_OBJECT
public:
    using MaskBrushOf<1>::MaskBrushOf;
};

class KeepGlobalTool : public MaskBrushOf<2> {
    Q_OBJECT
public:
    using MaskBrushOf<2>::MaskBrushOf;
};

class DeleteExactTool : public MaskBrushOf<3> {
    Q_OBJECT
public:
    using MaskBrushOf<3>::MaskBrushOf;
};

class DeleteLocalTool : public MaskBrushOf<4> {
    Q_OBJECT
public:
    using MaskBrushOf<4>::MaskBrushOf;
};

class DeleteGlobalTool : public MaskBrushOf<5> {
    Q_OBJECT
public:
    using MaskBrushOf<5>::MaskBrushOf;
};

class ComplexExactTool : public MaskBrushOf<6> {
    Q_OBJECT
public:
    using MaskBrushOf<6>::MaskBrushOf;
};

class ComplexLocalTool : public MaskBrushOf<7> {
    Q_OBJECT
public:
    using MaskBrushOf<7>::MaskBrushOf;
};

class ComplexGlobalTool : public MaskBrushOf<8> {
    Q_OBJECT
public:
    using MaskBrushOf<8>::MaskBrushOf;
};

class EraseExactTool : public MaskBrushOf<9> {
    Q_OBJECT
public:
    using MaskBrushOf<9>::MaskBrushOf;
};

class EraseLocalTool : public MaskBrushOf<10> {
    Q_OBJECT
public:
    using MaskBrushOf<10>::MaskBrushOf;
};

class EraseGlobalTool : public MaskBrushOf<11> {
    Q_OBJECT
public:
    using MaskBrushOf<11>::MaskBrushOf;
};

#endif
