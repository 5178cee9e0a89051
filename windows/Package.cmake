# Makes the Windows installer and zip from the runnable folder; run by the
# build's windows_packages target:
#   cmake -DSOURCE=... -DBUILD=... -DVERSION=... -DSTRIP=... -DMAKENSIS=... -DPYTHON=...
#         -DICON=... -DNSI=... -DQT_TOOLCHAIN=... -P Package.cmake
# Leaves BUILD/torvix-VERSION-win64/ (the folder), BUILD/torvix-VERSION-win64.zip
# and BUILD/torvix-VERSION-setup.exe, and prints their sizes. The same commit
# gives the same bytes whenever and wherever it is packaged.
cmake_minimum_required(VERSION 3.25)

# strip writes the time into every PE header it rewrites, and the zip dates
# its entries: both take the commit's (or the release's) time.
execute_process(COMMAND bash ${SOURCE}/scripts/source-date.sh
                OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(ENV{SOURCE_DATE_EPOCH} ${epoch})

set(name torvix-${VERSION}-win64)
set(folder ${BUILD}/${name})
file(REMOVE_RECURSE ${folder})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${folder} COMMAND_ERROR_IS_FATAL ANY)

# The Debian packages that made the folder, for anyone who rebuilds it to
# compare: Qt's as windows-qt.sh found them, and those of the game's build.
if(NOT EXISTS ${QT_TOOLCHAIN})
    message(FATAL_ERROR "${QT_TOOLCHAIN} is missing: build Qt again with scripts/windows-qt.sh")
endif()
file(READ ${QT_TOOLCHAIN} qt_toolchain)
execute_process(COMMAND dpkg-query -W "-f=\${Package} \${Version}\n"
                        g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
                        qt6-base-dev-tools imagemagick nsis
                OUTPUT_VARIABLE toolchain COMMAND_ERROR_IS_FATAL ANY)
file(WRITE ${folder}/licenses/Qt/toolchain.txt
    "Torvix ${VERSION} for Windows, built on Debian with these packages.\n\n"
    "Qt's DLLs, from the source package qt6-base of the same version as\n"
    "qt6-base-dev-tools (scripts/windows-qt.sh):\n${qt_toolchain}\n"
    "torvix.exe, the installer and the zip (scripts/windows.sh):\n${toolchain}")

# Symbols help no player: stripped, the folder is well under half its size.
file(GLOB_RECURSE binaries ${folder}/*.exe ${folder}/*.dll)
execute_process(COMMAND ${STRIP} --strip-unneeded ${binaries} COMMAND_ERROR_IS_FATAL ANY)

# The installer names every file it puts in place, so that uninstalling
# removes exactly those and never a file of the player's.
file(GLOB_RECURSE files RELATIVE ${folder} ${folder}/*)
list(SORT files)
set(install "")
set(uninstall "")
set(dirs "")
set(current "-")
foreach(file IN LISTS files)
    get_filename_component(dir ${file} DIRECTORY)
    string(REPLACE "/" "\\" windir "${dir}")
    string(REPLACE "/" "\\" winfile "${file}")
    if(NOT dir STREQUAL current)
        if(dir STREQUAL "")
            string(APPEND install "SetOutPath \"$INSTDIR\"\n")
        else()
            string(APPEND install "SetOutPath \"$INSTDIR\\${windir}\"\n")
            # Each folder and the folders above it, to be removed once empty.
            set(up ${dir})
            while(NOT up STREQUAL "")
                list(APPEND dirs ${up})
                get_filename_component(up ${up} DIRECTORY)
            endwhile()
        endif()
        set(current ${dir})
    endif()
    string(APPEND install "File \"${folder}/${file}\"\n")
    string(APPEND uninstall "Delete \"$INSTDIR\\${winfile}\"\n")
endforeach()
list(REMOVE_DUPLICATES dirs)
# The deepest first.
list(SORT dirs ORDER DESCENDING)
foreach(dir IN LISTS dirs)
    string(REPLACE "/" "\\" windir "${dir}")
    string(APPEND uninstall "RMDir \"$INSTDIR\\${windir}\"\n")
endforeach()
file(WRITE ${BUILD}/windows/install-files.nsh "${install}")
file(WRITE ${BUILD}/windows/uninstall-files.nsh "${uninstall}")

# The folder's size as Apps & features shows it, in KiB.
set(bytes 0)
foreach(file IN LISTS files)
    file(SIZE ${folder}/${file} size)
    math(EXPR bytes "${bytes} + ${size}")
endforeach()
math(EXPR kib "(${bytes} + 1023) / 1024")

set(setup ${BUILD}/torvix-${VERSION}-setup.exe)
execute_process(COMMAND ${MAKENSIS} -V2 -DVERSION=${VERSION} -DICON=${ICON} -DOUTFILE=${setup}
                        -DSIZE_KIB=${kib} -DLICENSE=${folder}/LICENSE.txt
                        -DINSTALL_FILES=${BUILD}/windows/install-files.nsh
                        -DUNINSTALL_FILES=${BUILD}/windows/uninstall-files.nsh ${NSI}
                COMMAND_ERROR_IS_FATAL ANY)

set(zip ${BUILD}/${name}.zip)
execute_process(COMMAND ${PYTHON} ${SOURCE}/scripts/zip-folder.py ${folder} ${zip} COMMAND_ERROR_IS_FATAL ANY)

list(LENGTH files count)
file(SIZE ${setup} setup_bytes)
file(SIZE ${zip} zip_bytes)
math(EXPR folder_kb "${bytes} / 1000")
math(EXPR setup_kb "${setup_bytes} / 1000")
math(EXPR zip_kb "${zip_bytes} / 1000")
message(STATUS "Windows folder ${folder}: ${count} files, ${folder_kb} kB")
message(STATUS "Windows installer ${setup}: ${setup_kb} kB")
message(STATUS "Windows zip ${zip}: ${zip_kb} kB")
