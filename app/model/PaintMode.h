// How a shape paints itself (Shape::paint): chosen by the canvas from the
// current tool (GmTool::targetDrawMode), or fixed by the caller.
#ifndef ORVANE_PAINTMODE_H
#define ORVANE_PAINTMODE_H

enum PaintMode {
    PaintNothing = 0,
    PaintUnderConstruction = 1,  // outline as lines, a polygon's closing segment dashed; shown in every view tab
    PaintArea = 2,               // outline or area with the painter's pen and brush
    PaintOutline = 3,            // as PaintArea; a brushed patch without found edges as PaintUnderConstruction
    PaintFoundEdges = 4,         // the patch's found edges, else as PaintArea
    PaintWithHandles = 5         // as PaintArea, plus the handle squares
};

#endif
