// One side of the contract pair: supplier, component and its two clause lists.
import type { ContractClause, SupplierContract } from "../../engine/records/formal";
import { clauseBound } from "./contractScenarios";

export interface ContractBoxProps {
  title: string;
  contract: SupplierContract;
  first: { heading: string; clauses: ContractClause[]; emptyText?: string };
  second: { heading: string; clauses: ContractClause[]; emptyText?: string };
  testId: string;
}

export function ContractBox(props: ContractBoxProps) {
  return (
    <div className="contract-box" data-testid={props.testId}>
      <strong>{props.title}</strong> <span className="badge">{props.contract.supplier_id}</span>
      <div className="planner-row__unit">ID: {props.contract.component_id}</div>
      {[props.first, props.second].map((list) => (
        <div key={list.heading}>
          <h4>{list.heading}</h4>
          {list.clauses.length === 0 && list.emptyText !== undefined ? (
            <p className="planner-row__unit">{list.emptyText}</p>
          ) : (
            <ul>
              {list.clauses.map((c) => (
                <li key={`${c.variable}${c.op}`}>
                  <code>{c.variable}</code> {clauseBound(c)}
                </li>
              ))}
            </ul>
          )}
        </div>
      ))}
    </div>
  );
}
