// The cold-and-dark start beside the panel, as the bench ticks it off: the next step lit, each
// done step ticked, and why the start switches last refused a press.
'use strict';

function showChecklist(checklist) {
  const list = document.getElementById('checklist');
  list.replaceChildren(...checklist.steps.map((step, at) => {
    const item = document.createElement('li');
    item.className = step.done ? 'done' : at === checklist.next ? 'next' : '';
    const name = document.createElement('b');
    name.textContent = step.name;
    const how = document.createElement('span');
    how.textContent = step.how;
    item.append(name, how);
    return item;
  }));
  const refused = document.getElementById('refused');
  refused.hidden = checklist.refused === '';
  refused.textContent = checklist.refused ? `Refused: ${checklist.refused}` : '';
}
