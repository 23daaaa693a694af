#pragma once
// The app's named colours; screens use these names, never the numbers.

#include "common/Color.h"

namespace palette {

inline constexpr Color theme = Color::rgb(13, 49, 95);                 // bars, tab tint, title bands
inline constexpr Color navigationBar = theme.withAlpha(0.85f);         // navigation bar tint
inline constexpr Color accent = Color::rgb(239, 140, 69);              // prompts, links, switch tints
inline constexpr Color accountBackground = Color::rgb(223, 223, 223);  // account screens and the window
inline constexpr Color dialPadBackground = Color::rgb(223, 223, 223);  // the dial pad, its banner and list
inline constexpr Color gray = Color::rgb(128, 128, 128);               // secondary texts and their buttons
inline constexpr Color lightGray = Color::rgb(
    170, 170, 170);  // the login fields' caret, titles of buttons that cannot be pressed, recordings' details
inline constexpr Color noticeHighlight = Color::rgb(235, 105, 37);  // the numbers in the forwarded-call notice
inline constexpr Color white = Color::rgb(255, 255, 255);
inline constexpr Color black = Color::rgb(0, 0, 0);

// Screens of the app.
inline constexpr Color callBackground = Color::rgb(233, 233, 233);    // the call screens
inline constexpr Color callParty = Color::rgb(236, 117, 38);          // the other party's name on a call screen
inline constexpr Color callDarkGray = Color::rgb(85, 85, 85);         // the carrier label of an outgoing call
inline constexpr Color disabledGrey = Color::rgb(193, 193, 193);      // the login button while it cannot be pressed
inline constexpr Color registerRed = Color::rgb(230, 48, 72);         // the first-run screen's register button
inline constexpr Color loginNumberText = Color::rgb(41, 36, 33);      // the number typed in the login form
inline constexpr Color missedCall = Color::rgb(255, 0, 0);            // calls that did not connect, in the records
inline constexpr Color recordsAccessory = Color::rgb(170, 170, 170);  // the records rows' detail buttons
inline constexpr Color callDetailsBackground = Color::rgb(233, 233, 233);  // the call details
inline constexpr Color callDetailsPanel = theme.withAlpha(0.85f);          // the panel behind a number's history
inline constexpr Color fieldFrame = Color::rgb(204, 204, 204);             // the login form's field frames

// The platform's own look, which the widgets take by default.
inline constexpr Color systemBlue = Color::rgb(0, 122, 255);             // tint of bars, buttons and alerts
inline constexpr Color systemRed = Color::rgb(255, 59, 48);              // destructive actions
inline constexpr Color barBackground = Color::rgb(247, 247, 247);        // navigation and tab bars
inline constexpr Color tabUnselected = Color::rgb(146, 146, 146);        // tab items not selected
inline constexpr Color separator = Color::rgb(200, 199, 204);            // table and form separators
inline constexpr Color placeholder = Color::rgb(199, 199, 205);          // text field placeholders
inline constexpr Color disclosure = Color::rgb(199, 199, 204);           // a cell's disclosure indicator
inline constexpr Color barHairline = Color::rgb(0, 0, 0, 77 / 255.0f);   // the line under a navigation bar
inline constexpr Color cellSelected = Color::rgb(217, 217, 217);         // a table cell while pressed
inline constexpr Color groupedBackground = Color::rgb(239, 239, 244);    // grouped forms
inline constexpr Color plainSectionHeader = Color::rgb(247, 247, 247);   // section titles over a plain table
inline constexpr Color groupedSectionTitle = Color::rgb(109, 109, 114);  // section titles over a grouped table
inline constexpr Color cellDetailText = Color::rgb(142, 142, 147);       // a cell's detail text at its right
inline constexpr Color dimming = Color::rgb(0, 0, 0, 0.4f);              // behind alerts and sheets
inline constexpr Color alertBox = Color::rgb(248, 248, 248);             // alert boxes
inline constexpr Color alertLine = Color::rgb(219, 219, 223);            // lines between an alert's buttons
inline constexpr Color sheetGroup = Color::rgb(255, 255, 255, 0.97f);    // action sheet groups
inline constexpr Color sheetLine = Color::rgb(219, 219, 224);            // lines between an action sheet's buttons
inline constexpr Color sheetTitle = Color::rgb(143, 142, 148);           // an action sheet's title
inline constexpr Color toastBox = Color::rgb(0, 0, 0, 204 / 255.0f);     // transient messages
inline constexpr Color tabBarShadow = Color::rgb(0, 0, 0, 77 / 255.0f);  // the line over the tab bar
inline constexpr Color darkGray = Color::rgb(85, 85, 85);                // the About screen's rows and footer
inline constexpr Color resendButton = registerRed;                       // the verification code's countdown and resend
inline constexpr Color pageDot = Color::rgb(255, 255, 255, 90 / 255.0f);  // page control dots not current

}  // namespace palette
