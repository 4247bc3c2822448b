// The persona every engine request speaks for. Not persisted: each page load starts as admin.

export interface ActiveRbacUser {
  userId: string;
  role: string;
}

let activeUserId = "usr_admin";
let activeRole = "admin";

export function getActiveRbacUser(): ActiveRbacUser {
  return { userId: activeUserId, role: activeRole };
}

/** Only the persona switcher calls this; requests whose hook runs afterwards use the new user. */
export function setActiveRbacUser(userId: string, role: string): void {
  activeUserId = userId;
  activeRole = role;
}
