#pragma once
// Fills the phone book (t_book) that the dial pad matches typed digits against: from the company directory, which
// it downloads from the account server, and from the handset contacts. The imports themselves are the store's.
// Holds no state; the dial pad makes a new one for each import.

namespace calls {

class Book {
public:
    // Downloads the company directory and adds every person. Call on the main thread; returns at once, the
    // import runs on the request's own queue. A failed request imports nothing and leaves `book` false.
    void accessCompanyAddressBook();

    // Adds every handset contact. Runs on the calling thread (a background one: it reads the whole store).
    void getPersonalBook();
};

}  // namespace calls
