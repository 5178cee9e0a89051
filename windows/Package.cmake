# Makes the Windows installer and zip from the runnable folder; run by the
# build's windows_packages target:
#   cmake -DBUILD=... -DVERSION=... -DSTRIP=... -DMAKENSIS=... -DICON=... -DNSI=... -P Package.cmake
# Leaves BUILD/torvix-VERSION-win64/ (the folder), BUILD/torvix-VERSION-win64.zip
# and BUILD/torvix-VERSION-setup.exe, and prints their sizes.
cmake_minimum_required(VERSION 3.25)

set(name torvix-${VERSION}-win64)
set(folder ${BUILD}/${name})
file(REMOVE_RECURSE ${folder})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${folder} COMMAND_ERROR_IS_FATAL ANY)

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
file(REMOVE ${zip})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${name}
                WORKING_DIRECTORY ${BUILD} COMMAND_ERROR_IS_FATAL ANY)

list(LENGTH files count)
file(SIZE ${setup} setup_bytes)
file(SIZE ${zip} zip_bytes)
math(EXPR folder_kb "${bytes} / 1000")
math(EXPR setup_kb "${setup_bytes} / 1000")
math(EXPR zip_kb "${zip_bytes} / 1000")
message(STATUS "Windows folder ${folder}: ${count} files, ${folder_kb} kB")
message(STATUS "Windows installer ${setup}: ${setup_kb} kB")
message(STATUS "Windows zip ${zip}: ${zip_kb} kB")
