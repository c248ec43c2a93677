// keeps the fakes library non-empty
