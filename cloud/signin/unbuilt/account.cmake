# The account page: its view model and view (Vireo.Screens.Account).
add_library(vireo_screens_account STATIC accountviewmodel.h accountviewmodel.cpp)
target_link_libraries(vireo_screens_account PUBLIC vireo_cloud vireo_ui vireo_uiplugin Qt6::Quick)
vireo_add_qml_module(vireo_screens_account
  URI Vireo.Screens.Account
  QML_FILES qml/MyAccountPage.qml
)
