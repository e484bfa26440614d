import Vireo.App.Account
import Vireo.Screens.Account

// The route "/my_account".
MyAccountPage {
    id: route
    viewModel: AccountPages.account(route)
}
