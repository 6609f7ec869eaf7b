// Entry of the page script: every room joins here in the order the page starts.
