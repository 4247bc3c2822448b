// "Tidy layout" over node-list entries: the sweeps order node slots, so tree entries are gathered
// into slot rows first and spread back afterwards, a duplicate entry beside its slot's first.
import type { ArgumentIndex } from "./adjacency";
import { tidyRowOrder } from "./tidyRows";

/** Slots of the tree rows in depth order, empty rows left out, each in node order. */
function slotRows(index: ArgumentIndex, depth: Int32Array): number[][] {
  const byDepth: number[][] = [];
  const seen = new Uint8Array(index.ids.length);
  for (let entry = 0; entry < index.sideEntry.length; entry++) {
    if (index.sideEntry[entry]) continue;
    const slot = index.slotOfEntry[entry]!;
    if (seen[slot]) continue;
    seen[slot] = 1;
    const r = Math.max(0, depth[slot]!);
    while (byDepth.length <= r) byDepth.push([]);
    byDepth[r]!.push(slot);
  }
  return byDepth.filter((slots) => slots.length > 0);
}

/** Tree entries, row after row by depth, each row in the order the sweeps chose for its slots. */
export function tidyTreeOrder(index: ArgumentIndex, depth: Int32Array): Int32Array {
  const { sideEntry: side, slotOfEntry } = index;
  // Tree entries of each slot as linked lists in node order.
  const firstOfSlot = new Int32Array(index.ids.length).fill(-1);
  const lastOfSlot = new Int32Array(index.ids.length).fill(-1);
  const nextOfSlot = new Int32Array(side.length).fill(-1);
  for (let entry = 0; entry < side.length; entry++) {
    if (side[entry]) continue;
    const slot = slotOfEntry[entry]!;
    if (lastOfSlot[slot] === -1) firstOfSlot[slot] = entry;
    else nextOfSlot[lastOfSlot[slot]!] = entry;
    lastOfSlot[slot] = entry;
  }
  const order = new Int32Array(side.length);
  let count = 0;
  for (const slots of tidyRowOrder(index, slotRows(index, depth)))
    for (const slot of slots)
      for (let entry = firstOfSlot[slot]!; entry !== -1; entry = nextOfSlot[entry]!) order[count++] = entry;
  return order.subarray(0, count);
}
