# The generator's sources, relative to resources/: shared by the build for the target and
# the host build used when cross-compiling.
set(PICGEN_SOURCES picgen.cpp picgen/BmpWriter.cpp picgen/Figures.cpp picgen/Palette.cpp
  picgen/Scenery.cpp picgen/Scenes.cpp picgen/Icon.cpp)
