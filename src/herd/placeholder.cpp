// The herd library; its windows and logic land here.
