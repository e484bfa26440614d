import Vireo.App.Account
import Vireo.Cloud.SignIn

// The route "/register", and the card that the account page opens.
SignInScreen {
    id: route
    viewModel: AccountPages.signIn(route)
}
