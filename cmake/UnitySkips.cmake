# The engine's test files share fixture names (W, H, Picture, ...) file by
# file: that program is compiled file by file.
set_target_properties(zembra_tests PROPERTIES UNITY_BUILD OFF)

# Files whose file-local names clash with those of a file batched before
# them: each is compiled on its own in a batched build.
set(orvane_unity_skips
  zembra/src/classification/segmentation/PixelStatistics.cpp
  app/files/RgbaFilePng.cpp
  app/model/GmModelTargets.cpp
  app/model/ZeCmdSelect.cpp
  app/options/CommonBlendOptsWidget.cpp
  app/options/EdgeDetectionOptions.cpp
  app/shell/ScreenLayoutModes.cpp
  app/workspace/ForcedEdgeTool.cpp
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
