# The Debian package, made by CPack from the installed tree (scripts/package.sh
# configures a build for /usr and runs it). Library dependencies come from
# dpkg-shlibdeps; only what the programs load at run time without linking it
# is named here.
set(MIRELTA_MAINTAINER "Brimvale Mirelta team <mirelta@brimvale.example>" CACHE STRING
    "The package's maintainer: name <address>")
# Debian wants a changelog in every package, compressed without a time
# stamp; a package made by the project itself is a native one, whose
# changelog is called changelog.gz. It goes only into the package: cpack runs PackageExtras.cmake while
# it stages the files, `cmake --install` does not.
execute_process(COMMAND date -u -R -d "${MIRELTA_RELEASE_DATE} 12:00"
    OUTPUT_VARIABLE changelog_date OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(MIRELTA_DEBIAN_CHANGELOG "${CMAKE_CURRENT_BINARY_DIR}/changelog")
file(WRITE "${MIRELTA_DEBIAN_CHANGELOG}"
    "mirelta (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
    "  * Release ${PROJECT_VERSION}.\n\n"
    " -- ${MIRELTA_MAINTAINER}  ${changelog_date}\n")
configure_file(PackageExtras.cmake.in "${CMAKE_CURRENT_BINARY_DIR}/PackageExtras.cmake" @ONLY)
set(CPACK_INSTALL_SCRIPTS "${CMAKE_CURRENT_BINARY_DIR}/PackageExtras.cmake")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirelta)
set(CPACK_PACKAGE_VENDOR Brimvale)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${MIRELTA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "frame-exact MP3 editor")
# The synopsis line comes from the summary; this is the text below it.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Mirelta edits MPEG audio files (MPEG-1, MPEG-2 and MPEG-2.5 Layer III)\n"
    "frame by frame and never decodes and re-encodes them: a level overview\n"
    "with one bar per frame, playback with a play head, cut, copy, paste and\n"
    "erase with undo, fades by rewriting each frame's gain, cue points and\n"
    "markers, saving as plain MP3 or RIFF with a frame index, and the bit\n"
    "reservoir repaired at every cut.\n"
    ".\n"
    "The package holds the editor (mirelta) and the command-line tool\n"
    "mirelta-cli, which does the same edits in scripts.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: Qt's window-system
# plugins (without them the editor cannot open a window) and SDL2, which
# both programs open when sound is first wanted. Qt's own German texts and
# the shell's completion loader are welcome, not needed. The loudness meter
# (libebur128) is linked, so dpkg-shlibdeps finds it too; it is named so that
# the package says it needs it even where that step is skipped.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libsdl2-2.0-0, libebur128-1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, bash-completion")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
