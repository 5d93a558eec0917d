# Read by cpack: every file in the package carries the release's time
# unless the caller sets another, so that two packings are byte-identical.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_KOBRELA_RELEASE_EPOCH}")
endif()
