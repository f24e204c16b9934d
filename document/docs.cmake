# Documents, their windows, print records, rulers and the shared helpers: part of KVFRONT's
# core library, so that tests link the same code.
set(KV_DOCS_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
target_sources(KvfrontCore PRIVATE
  ${KV_DOCS_ROOT}/app/util_str.cpp
  ${KV_DOCS_ROOT}/app/util_geom.cpp
  ${KV_DOCS_ROOT}/app/util_dlg.cpp
  ${KV_DOCS_ROOT}/app/util_draw.cpp
  ${KV_DOCS_ROOT}/app/recent.cpp
  ${KV_DOCS_ROOT}/print/printsettings.cpp
  ${KV_DOCS_ROOT}/toolwin/ruler.cpp
  ${KV_DOCS_ROOT}/toolwin/ruler23.cpp
  ${KV_DOCS_ROOT}/document/docwin.cpp
  ${KV_DOCS_ROOT}/document/docstatus.cpp
  ${KV_DOCS_ROOT}/document/docdefaults.cpp
  ${KV_DOCS_ROOT}/document/selection.cpp
  ${KV_DOCS_ROOT}/document/docopen.cpp
  ${KV_DOCS_ROOT}/document/docsave.cpp
)
target_include_directories(KvfrontCore PUBLIC ${KV_DOCS_ROOT}/document ${KV_DOCS_ROOT}/print ${KV_DOCS_ROOT}/toolwin)
target_link_libraries(KvfrontCore PUBLIC Draw Penwork)
# Japanese texts of the system (translation keys, messages) as Shift-JIS bytes.
kv_sjis_sources(
  ${KV_DOCS_ROOT}/document/docwin.cpp
  ${KV_DOCS_ROOT}/document/docstatus.cpp
  ${KV_DOCS_ROOT}/document/docdefaults.cpp
  ${KV_DOCS_ROOT}/document/docopen.cpp
  ${KV_DOCS_ROOT}/document/docsave.cpp
)
target_link_libraries(KvfrontCore PUBLIC comdlg32)

kv_add_test(UtilStrTest LOCALE ja SOURCES ${KV_DOCS_ROOT}/app/tests/util_str_test.cpp LIBS KvfrontCore)
kv_add_test(UtilGeomTest GUI LOCALE ja SOURCES ${KV_DOCS_ROOT}/app/tests/util_geom_test.cpp LIBS KvfrontCore)

# Document windows on the real frame (the program's resources: translation table, icons, frame).
kv_add_test(DocWinTest GUI LOCALE ja TIMEOUT 180
  SOURCES ${KV_DOCS_ROOT}/document/tests/docwin_test.cpp ${KV_DOCS_ROOT}/app/kvfront.rc ${KV_DOCS_ROOT}/app/frame.rc
  LIBS KvfrontCore)
target_include_directories(DocWinTest PRIVATE ${CMAKE_CURRENT_BINARY_DIR} ${KV_DOCS_ROOT}/app/res)
add_dependencies(DocWinTest kvtrans)

kv_add_test(RecentTest GUI SOURCES ${KV_DOCS_ROOT}/app/tests/recent_test.cpp LIBS KvfrontCore)
kv_add_test(DocRecordsTest SOURCES ${KV_DOCS_ROOT}/document/tests/records_test.cpp LIBS KvfrontCore)
kv_add_test(DocRulerTest GUI SOURCES ${KV_DOCS_ROOT}/document/tests/ruler_test.cpp LIBS KvfrontCore)
kv_add_test(PreviewRulerTest GUI SOURCES ${KV_DOCS_ROOT}/toolwin/tests/ruler23_test.cpp LIBS KvfrontCore)
kv_add_test(KvfrontDocsTest GUI TIMEOUT 180 SOURCES ${KV_DOCS_ROOT}/document/tests/kvfront_docs_test.cpp LIBS KvfrontCore)
add_dependencies(KvfrontDocsTest KVFRONT)
