// Stands in for the rows of a windowed list that are not drawn. Spacers rather than padding on the
// list: a flex item cannot shrink below its padding, so a padded list grew to its full height,
// was measured so, and drew every row.
export function RowSpacer(props: { rows: number; rowHeight: number; className: string }) {
  if (props.rows <= 0) return null;
  return (
    <li
      role="none"
      aria-hidden
      className={props.className}
      style={{ height: props.rows * props.rowHeight }}
    />
  );
}
