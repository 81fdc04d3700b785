# Files that define a file-local name which another file of the same
# program defines too: each is compiled on its own in a batched build. A
# new clash shows as a redefinition error in the batched build: add the
# second file here. The engine's and the shell's test files need no entry:
# each keeps its file-local names in a namespace named after the file, so
# that in a batch they neither clash nor capture another file's uses of a
# shared helper's names (a cancel counter once did, and its test never
# ended). A new test file of theirs does the same. Their two support files
# that replace the allocator's and the C library's global functions are
# compiled on their own, with their state.
set(orvane_unity_skips
  app/formats/RgbaFilePng.cpp
  app/formats/RgbaFileTiff.cpp
  app/model/GmModelTargets.cpp
  app/model/ZeCmdEndSession.cpp
  app/model/ZeCmdSelect.cpp
  app/options/CommonBlendOptsWidget.cpp
  app/options/EdgeDetectionOptions.cpp
  app/options/EdgeDetectionTexts.cpp
  app/options/RegionalProperties.cpp
  app/options/colour/CWSMouseEventFilter.cpp
  app/shell/ScreenLayoutModes.cpp
  app/dialogs/ShellPrompts.cpp
  app/shell/Translations.cpp
  app/workspace/ForcedEdgeTool.cpp
  app/workspace/MaskBrushes.cpp
  app/workspace/PatchToolTexts.cpp
  app/workspace/ViewOptions.cpp
  platform/FaultGuard.cpp
  tests/app/shell/OpenWatch.cpp
  tests/app/files/ImageFileLimitsTest.cpp
  tests/app/model/OverlayTest.cpp
  tests/app/model/StatusArrayHighlightTest.cpp
  tests/app/model/StatusEditTest.cpp
  tests/app/options/EdgeFinderTest.cpp
  tests/app/workspace/CanvasGeometryTest.cpp
  tests/app/workspace/CanvasInputTest.cpp
  tests/app/workspace/GmToolTest.cpp
  tests/app/workspace/PickAndPreviewToolsTest.cpp
  tests/app/workspace/RegionBrushToolTest.cpp
  tests/app/workspace/ViewTabsTest.cpp
  tests/app/workspace/ViewToolsTest.cpp
  tests/zembra/support/AllocationLimit.cpp
  zembra/interface/entries/GenerateMaskEntry.cpp
  zembra/src/classification/GradientUpdater.cpp
  zembra/src/classification/HistogramBuild.cpp
  zembra/src/classification/segmentation/GradientLevels.cpp
  zembra/src/classification/segmentation/PixelStatistics.cpp
  zembra/src/cutout/SampleOutliers.cpp
)
list(TRANSFORM orvane_unity_skips PREPEND ${PROJECT_SOURCE_DIR}/)

# Source properties hold per folder: set them in every folder of the build.
set(orvane_dirs ${PROJECT_SOURCE_DIR})
set(orvane_pending ${PROJECT_SOURCE_DIR})
while(orvane_pending)
  list(POP_FRONT orvane_pending dir)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  list(APPEND orvane_dirs ${subdirs})
  list(APPEND orvane_pending ${subdirs})
endwhile()
set_source_files_properties(${orvane_unity_skips} DIRECTORY ${orvane_dirs}
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
