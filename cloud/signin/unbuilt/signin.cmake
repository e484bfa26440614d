# The sign-in screen: its view model and views (Vireo.Cloud.SignIn).
add_library(vireo_cloud_signin STATIC signinviewmodel.h signinviewmodel.cpp)
target_link_libraries(vireo_cloud_signin PUBLIC vireo_cloud vireo_ui vireo_uiplugin Qt6::Quick)
vireo_add_qml_module(vireo_cloud_signin
  URI Vireo.Cloud.SignIn
  QML_FILES qml/SignInScreen.qml qml/ProviderButton.qml qml/IconField.qml
  RESOURCES icons/apple.svg icons/icon_google.svg icons/mail.svg icons/lock.svg
)
